#include "video/camera_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/error_text.h"
#include "platform/messages.h"
#include "video/camera_balance_controls.h"
#include "video/camera_gst.h"
#include "video/camera_record_branch.h"

namespace camera {

namespace {

// How long a closing graph waits for a recording to finish its file.
constexpr auto kCloseRecordingWait = std::chrono::seconds(3);

// The operator's wording of a GStreamer error, by its domain and code (the library's own texts
// are English).
std::string ErrorText(GstMessage* msg) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(msg, &error, &debug);
    std::string text = platform::msg::kCaptureError;
    if (error && error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
            case GST_RESOURCE_ERROR_NOT_FOUND:
                text = platform::msg::kDeviceOrFileNotFound;
                break;
            case GST_RESOURCE_ERROR_BUSY:
                text = platform::msg::kDeviceBusy;
                break;
            case GST_RESOURCE_ERROR_OPEN_READ:
            case GST_RESOURCE_ERROR_READ:
                text = platform::msg::kDeviceGivesNoFrames;
                break;
            case GST_RESOURCE_ERROR_OPEN_WRITE:
            case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
            case GST_RESOURCE_ERROR_WRITE:
            case GST_RESOURCE_ERROR_CLOSE:
                text = platform::msg::kFileWriteError;
                break;
            case GST_RESOURCE_ERROR_NO_SPACE_LEFT:
                text = platform::msg::kDiskFull;
                break;
            case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
                text = platform::msg::kNoAccess;
                break;
            case GST_RESOURCE_ERROR_SETTINGS:
                text = platform::msg::kFormatRefused;
                break;
            default:
                text = platform::msg::kDeviceError;
                break;
        }
    } else if (error && error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
            case GST_STREAM_ERROR_DECODE:
                text = platform::msg::kFrameDecodeError;
                break;
            case GST_STREAM_ERROR_ENCODE:
                text = platform::msg::kFrameEncodeError;
                break;
            case GST_STREAM_ERROR_FORMAT:
            case GST_STREAM_ERROR_WRONG_TYPE:
            case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            case GST_STREAM_ERROR_NOT_IMPLEMENTED:
                text = platform::msg::kStreamFormatUnsupported;
                break;
            default:
                text = platform::msg::kStreamError;
                break;
        }
    }
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

// The end-of-stream that the pipeline forwards from one of its sinks, or null.
GstObject* ForwardedEosSource(GstMessage* msg) {
    if (GST_MESSAGE_TYPE(msg) != GST_MESSAGE_ELEMENT) return nullptr;
    const GstStructure* s = gst_message_get_structure(msg);
    if (!s || !gst_structure_has_name(s, "GstBinForwarded")) return nullptr;
    GstMessage* inner = nullptr;
    gst_structure_get(s, "message", GST_TYPE_MESSAGE, &inner, nullptr);
    if (!inner) return nullptr;
    GstObject* src = GST_MESSAGE_TYPE(inner) == GST_MESSAGE_EOS ? GST_MESSAGE_SRC(inner) : nullptr;
    gst_message_unref(inner);  // the source stays alive: the pipeline holds it
    return src;
}

}  // namespace

struct CameraGraph::Impl {
    struct Branch {
        std::vector<GstElement*> elements;  // owned by the pipeline while added
        GstPad* teePad = nullptr;           // our reference to the request pad
        GstElement* sink = nullptr;
        std::string path;
        std::string tempPath;
        bool stopping = false;
    };

    Poster poster;
    Events events;
    std::weak_ptr<Impl> self;

    GstElement* pipeline = nullptr;  // our reference
    GstElement* tee = nullptr;       // owned by the pipeline
    GstElement* balance = nullptr;   // our reference (synthetic camera)
    CameraFormat format;
    std::atomic<std::uint64_t> generation{0};

    mutable std::mutex frameMutex;
    SampleRef latest;
    std::atomic<bool> framePending{false};

    std::unique_ptr<Branch> branch;
    std::atomic<GstElement*> recordSink{nullptr};
    std::mutex eosMutex;
    std::condition_variable eosCv;
    bool eosSeen = false;

    ~Impl() { Close(); }

    void Post(std::function<void()> f) {
        if (poster) poster(std::move(f));
    }

    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        SampleRef sample(gst_app_sink_pull_sample(sink));
        if (!sample) return GST_FLOW_OK;
        {
            std::lock_guard lock(impl->frameMutex);
            impl->latest = std::move(sample);
        }
        if (!impl->framePending.exchange(true)) {
            std::weak_ptr<Impl> weak = impl->self;
            impl->Post([weak] {
                if (auto p = weak.lock()) {
                    p->framePending = false;
                    if (p->events.frameArrived) p->events.frameArrived();
                }
            });
        }
        return GST_FLOW_OK;
    }

    static GstBusSyncReply OnBusSync(GstBus*, GstMessage* msg, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(msg);
        if (type == GST_MESSAGE_ELEMENT) {
            // The pipeline forwards every child message; only the file writer's end counts.
            GstObject* src = ForwardedEosSource(msg);
            if (!src || src != GST_OBJECT_CAST(impl->recordSink.load())) return GST_BUS_DROP;
            std::lock_guard lock(impl->eosMutex);
            impl->eosSeen = true;
            impl->eosCv.notify_all();
        } else if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS) {
            return GST_BUS_DROP;
        }
        std::shared_ptr<GstMessage> held(gst_message_ref(msg), gst_message_unref);
        std::weak_ptr<Impl> weak = impl->self;
        const std::uint64_t generation = impl->generation;
        impl->Post([weak, held, generation] {
            if (auto p = weak.lock(); p && p->generation == generation) p->Handle(held.get());
        });
        return GST_BUS_DROP;
    }

    bool InBranch(GstObject* src) const {
        if (!branch || !src) return false;
        for (GstElement* e : branch->elements)
            if (src == GST_OBJECT_CAST(e) || gst_object_has_as_ancestor(src, GST_OBJECT_CAST(e)))
                return true;
        return false;
    }

    void Handle(GstMessage* msg) {
        switch (GST_MESSAGE_TYPE(msg)) {
            case GST_MESSAGE_ELEMENT:
                if (branch && ForwardedEosSource(msg) == GST_OBJECT_CAST(branch->sink))
                    FinishBranch({});
                break;
            case GST_MESSAGE_ERROR:
                if (InBranch(GST_MESSAGE_SRC(msg))) {
                    FinishBranch(platform::Fail(ErrorText(msg)));
                } else {
                    CameraFailed(ErrorText(msg));
                }
                break;
            case GST_MESSAGE_EOS:
                CameraFailed(platform::msg::kCameraStoppedFrames);
                break;
            default:
                break;
        }
    }

    void CameraFailed(const std::string& why) {
        if (!pipeline) return;
        if (branch) FinishBranch(platform::Fail(why));
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (events.cameraError) events.cameraError(why);
    }

    static GstPadProbeReturn OnBranchBlocked(GstPad* teePad, GstPadProbeInfo*, gpointer data) {
        // Runs on the streaming thread: unlink and end the branch; states change later, on the
        // owner's thread, when the file writer has taken the end-of-stream.
        auto* queueSink = static_cast<GstPad*>(data);
        gst_pad_unlink(teePad, queueSink);
        gst_pad_send_event(queueSink, gst_event_new_eos());
        return GST_PAD_PROBE_REMOVE;
    }

    void FinishBranch(platform::Status result, bool notify = true) {
        if (!branch) return;
        std::unique_ptr<Branch> b = std::move(branch);
        recordSink = nullptr;
        if (b->teePad) {
            gst_element_release_request_pad(tee, b->teePad);
            gst_object_unref(b->teePad);
        }
        for (GstElement* e : b->elements) {
            gst_element_set_state(e, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(pipeline), e);
        }
        std::error_code ec;
        if (result) {
            std::filesystem::rename(b->tempPath, b->path, ec);
            if (ec) result = platform::Fail(platform::ErrorReason(ec.value()));
        }
        if (!result) std::filesystem::remove(b->tempPath, ec);
        if (notify && events.recordingFinished) events.recordingFinished(result);
    }

    // Closing while a recording runs: finish its file first (bounded wait), then take it out.
    void FinishRecordingNow() {
        if (!branch) return;
        bool seen = false;
        if (!branch->stopping) StopBranch();
        if (GST_STATE(pipeline) == GST_STATE_PLAYING) {
            std::unique_lock lock(eosMutex);
            seen = eosCv.wait_for(lock, kCloseRecordingWait, [this] { return eosSeen; });
        }
        FinishBranch(seen ? platform::Status{}
                          : platform::Fail(platform::msg::kRecordingNotFinished));
    }

    bool StopBranch() {
        if (!branch || branch->stopping) return false;
        branch->stopping = true;
        GstPad* queueSink = gst_element_get_static_pad(branch->elements.front(), "sink");
        gst_pad_add_probe(branch->teePad, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, OnBranchBlocked,
                          queueSink, gst_object_unref);
        return true;
    }

    void Close() {
        if (!pipeline) return;
        FinishRecordingNow();
        gst_element_set_state(pipeline, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        tee = nullptr;
        if (balance) gst_object_unref(balance);
        balance = nullptr;
        std::lock_guard lock(frameMutex);
        latest.reset();
    }
};

CameraGraph::CameraGraph(Poster poster, Events events) : impl_(std::make_shared<Impl>()) {
    impl_->poster = std::move(poster);
    impl_->events = std::move(events);
    impl_->self = impl_;
}

CameraGraph::~CameraGraph() {
    impl_->Close();
}

platform::Status CameraGraph::Connect(const CameraDevice& device, const CameraFormat& format) {
    platform::Status made;
    Disconnect();
    if (platform::Status st = EnsureGstreamer(); !st) return st;
    Impl& d = *impl_;
    ++d.generation;
    GstElement* source = CreateCameraSource(device, format, made);
    if (!source) return made;
    GstElement* pipeline = gst_pipeline_new("camera");
    g_object_set(pipeline, "message-forward", TRUE, nullptr);
    gst_bin_add(GST_BIN(pipeline), source);

    GstElement* filter = MakeElement("capsfilter", made);
    GstElement* decoder = format.jpeg ? MakeElement("jpegdec", made) : nullptr;
    GstElement* tee = MakeElement("tee", made);
    GstElement* queue = MakeElement("queue", made);
    GstElement* convert = MakeElement("videoconvert", made);
    GstElement* bgr = MakeElement("capsfilter", made);
    GstElement* sink = MakeElement("appsink", made);
    std::vector<GstElement*> chain = {filter};
    if (format.jpeg) chain.push_back(decoder);
    for (GstElement* e : {tee, queue, convert, bgr, sink}) chain.push_back(e);
    if (!made) {
        for (GstElement* e : chain)
            if (e) gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(pipeline);
        return made;
    }
    CapsRef formatCaps(CameraFormatCaps(format));
    g_object_set(filter, "caps", formatCaps.get(), nullptr);
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    g_object_set(queue, "leaky", 2, "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time",
                 guint64{0}, nullptr);
    CapsRef bgrCaps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr));
    g_object_set(bgr, "caps", bgrCaps.get(), nullptr);
    g_object_set(sink, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Impl::OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &d, nullptr);

    for (GstElement* e : chain) gst_bin_add(GST_BIN(pipeline), e);
    bool linked = gst_element_link(source, filter);
    for (std::size_t i = 1; i < chain.size(); ++i)
        linked = linked && gst_element_link(chain[i - 1], chain[i]);
    if (!linked) {
        gst_object_unref(pipeline);
        return platform::Fail(platform::msg::kCameraFormatNotLinked);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Impl::OnBusSync, &d, nullptr);
    gst_object_unref(bus);

    d.pipeline = pipeline;
    d.tee = tee;
    d.format = format;
    if (device.synthetic && GST_IS_BIN(source))
        d.balance = gst_bin_get_by_name(GST_BIN(source), kTestCameraBalance);
    return {};
}

void CameraGraph::Disconnect() {
    ++impl_->generation;
    impl_->Close();
}

bool CameraGraph::Connected() const {
    return impl_->pipeline != nullptr;
}

const CameraFormat& CameraGraph::Format() const {
    return impl_->format;
}

platform::Status CameraGraph::Run() {
    if (!impl_->pipeline) {
        return platform::Fail(platform::msg::kCameraNotConnected);
    }
    if (gst_element_set_state(impl_->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
        return platform::Fail(platform::msg::kCameraDoesNotStart);
    }
    return {};
}

void CameraGraph::Stop() {
    if (!impl_->pipeline) return;
    impl_->FinishRecordingNow();
    gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
}

bool CameraGraph::Running() const {
    if (!impl_->pipeline) return false;
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(impl_->pipeline, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

bool CameraGraph::LatestFrame(CameraFrame& out) const {
    SampleRef sample;
    {
        std::lock_guard lock(impl_->frameMutex);
        if (!impl_->latest) return false;
        sample.reset(gst_sample_ref(impl_->latest.get()));
    }
    return FrameFromSample(sample.get(), out);
}

bool FrameFromSample(GstSample* sample, CameraFrame& out) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR)
        return false;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return false;
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const auto* src = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const std::int64_t srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const std::int64_t row = std::int64_t{width} * 3;
    // A buffer may carry a row layout of its own (its video meta): its rows must be whole and
    // lie within the memory mapped for them, or the copy would read outside it.
    const GstMapInfo& mapped = frame.map[0];
    const std::int64_t skip = src - static_cast<const std::uint8_t*>(mapped.data);
    const bool inside =
        width > 0 && height > 0 && srcStride >= row && skip >= 0 &&
        skip <= static_cast<std::int64_t>(mapped.size) &&
        (height - 1) * srcStride + row <= static_cast<std::int64_t>(mapped.size) - skip;
    if (!inside) {
        gst_video_frame_unmap(&frame);
        return false;
    }
    out.width = width;
    out.height = height;
    out.stride = static_cast<int>(row);
    out.bytes.resize(static_cast<std::size_t>(row * height));
    for (int y = 0; y < height; ++y)
        std::memcpy(out.bytes.data() + static_cast<std::size_t>(y * row),
                    src + static_cast<std::ptrdiff_t>(y * srcStride),
                    static_cast<std::size_t>(row));
    gst_video_frame_unmap(&frame);
    return true;
}

platform::Status CameraGraph::StartRecording(const std::string& path, const std::string& encoder) {
    Impl& d = *impl_;
    if (!d.pipeline) {
        return platform::Fail(platform::msg::kCameraNotConnected);
    }
    if (d.branch) {
        return platform::Fail(platform::msg::kAlreadyRecording);
    }
    auto b = std::make_unique<Impl::Branch>();
    b->path = path;
    b->tempPath = path + ".part";
    // The file is checked before the graph changes, so the operator hears the real cause.
    if (FILE* f = std::fopen(b->tempPath.c_str(), "wb")) {
        std::fclose(f);
    } else {
        return platform::Fail(platform::ErrorReason(errno));
    }
    if (platform::Status made = MakeRecordBranch(
            encoder, static_cast<int>(std::lround(d.format.Rate())), b->tempPath, b->elements);
        !made) {
        std::remove(b->tempPath.c_str());
        return made;
    }
    GstElement* queue = b->elements.front();
    b->sink = b->elements.back();
    bool linked = true;
    for (std::size_t i = 0; i < b->elements.size(); ++i) {
        gst_bin_add(GST_BIN(d.pipeline), b->elements[i]);
        if (i > 0) linked = linked && gst_element_link(b->elements[i - 1], b->elements[i]);
    }
    b->teePad = gst_element_request_pad_simple(d.tee, "src_%u");
    GstPad* queueSink = gst_element_get_static_pad(queue, "sink");
    linked = linked && b->teePad && gst_pad_link(b->teePad, queueSink) == GST_PAD_LINK_OK;
    gst_object_unref(queueSink);
    d.branch = std::move(b);
    d.recordSink = d.branch->sink;
    {
        std::lock_guard lock(d.eosMutex);
        d.eosSeen = false;
    }
    bool started = linked;
    for (auto it = d.branch->elements.rbegin(); started && it != d.branch->elements.rend(); ++it)
        started = gst_element_sync_state_with_parent(*it) != FALSE;
    platform::Status st = started ? Run()
                                  : platform::Fail(linked ? platform::msg::kRecordingDoesNotStart
                                                          : platform::msg::kRecordingNotLinked);
    if (!st) d.FinishBranch(st, false);
    return st;
}

bool CameraGraph::StopRecording() {
    return impl_->StopBranch();
}

void CameraGraph::AbortRecording(const std::string& why) {
    impl_->FinishBranch(platform::Fail(why));
}

bool CameraGraph::Recording() const {
    return impl_->branch != nullptr;
}

std::unique_ptr<CameraControls> CameraGraph::SyntheticControls() const {
    return MakeBalanceControls(impl_->balance);
}

}  // namespace camera
