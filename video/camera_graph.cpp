/*
 * Builds and runs the camera's GStreamer capture pipeline and hands its frames and failures to the
 * owner's thread. Impl holds the state. Streaming threads reach it through raw pointers given to
 * the appsink and bus callbacks, while tasks posted to the owner's thread hold only a weak_ptr and
 * do nothing once it is gone. A generation counter is bumped on each Connect and Disconnect so
 * that bus messages from an earlier pipeline are ignored. A recording is a separate Recorder fed
 * through the tap appsink. The graph attaches and detaches it and reacts when it reports its end.
 */
#include "video/camera_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/messages.h"
#include "video/camera_balance_controls.h"
#include "video/camera_gst.h"
#include "video/camera_record_branch.h"
#include "video/camera_recorder.h"
#include "video/camera_recording.h"

namespace camera {

namespace {

// How long a closing graph waits for given-up recordings to be taken down.
constexpr int kCloseTakedownMs = 5000;

}  // namespace

struct CameraGraph::Impl {
    Poster poster;
    Events events;
    std::weak_ptr<Impl> self;

    GstElement* pipeline = nullptr;  // our reference
    GstElement* tee = nullptr;       // owned by the pipeline
    GstElement* balance = nullptr;   // our reference (synthetic camera)
    CameraFormat format;
    // The bus sync handler reads this on a streaming thread, and the owner's thread compares it,
    // hence atomic.
    std::atomic<std::uint64_t> generation{0};

    // Guards latest between OnNewSample on a streaming thread and LatestFrame on the owner's
    // thread.
    mutable std::mutex frameMutex;
    SampleRef latest;
    // True while a frameArrived task is posted and not yet run, which coalesces frames into one
    // notification.
    std::atomic<bool> framePending{false};

    // The recording in progress (owner's thread), and the one the camera's frames go to (any
    // thread): none once it is asked to finish.
    std::shared_ptr<Recorder> recorder;
    // Set by StopRecording and cleared when the recorder reports its end, so a second stop request
    // returns false in between.
    bool stopping = false;
    std::mutex tapMutex;
    // tapTarget is cleared as soon as the recording is asked to finish or give up, while recorder
    // stays set until its end is reported.
    std::shared_ptr<Recorder> tapTarget;

    ~Impl() { Close(); }

    void Post(std::function<void()> f) {
        // Without a poster the task is dropped, so no event reaches the owner.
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
        // Three frames that arrive before the owner's thread runs post one task, and LatestFrame
        // then returns the third. The task clears the flag before it calls frameArrived, so a
        // frame arriving during that call posts again.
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

    // The camera's frames as they come, for the recording (dropped while none records).
    static GstFlowReturn OnTapSample(GstAppSink* sink, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        SampleRef sample(gst_app_sink_pull_sample(sink));
        std::shared_ptr<Recorder> target;
        {
            std::lock_guard lock(impl->tapMutex);
            // The target is copied under the lock and pushed outside it, so the recorder stays
            // alive through Push even if DetachTap clears tapTarget meanwhile.
            target = impl->tapTarget;
        }
        if (sample && target) target->Push(sample.get());
        return GST_FLOW_OK;
    }

    static GstBusSyncReply OnBusSync(GstBus*, GstMessage* msg, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(msg);
        // Every message is dropped from the bus, so nothing queues there; only errors and
        // end-of-stream go on to the owner.
        if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS) return GST_BUS_DROP;
        // The extra reference keeps the message alive until the posted task is destroyed.
        std::shared_ptr<GstMessage> held(gst_message_ref(msg), gst_message_unref);
        std::weak_ptr<Impl> weak = impl->self;
        const std::uint64_t generation = impl->generation;
        impl->Post([weak, held, generation] {
            // A message posted before a Connect or Disconnect carries the old generation and is
            // ignored.
            if (auto p = weak.lock(); p && p->generation == generation) p->Handle(held.get());
        });
        return GST_BUS_DROP;
    }

    void Handle(GstMessage* msg) {
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR)
            CameraFailed(GstErrorText(msg));
        else
            CameraFailed(platform::msg::kCameraStoppedFrames);
    }

    void CameraFailed(const std::string& why) {
        // Nothing is reported once the graph is closed. The pipeline stays built, so Connected
        // remains true and Run can start it again.
        if (!pipeline) return;
        // The frames recorded so far stay in the file.
        GiveUpRecording(why);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (events.cameraError) events.cameraError(why);
    }

    void DetachTap() {
        std::lock_guard lock(tapMutex);
        tapTarget.reset();
    }

    void OnRecorderEnded(const Recorder* which, const RecordingEnd& end) {
        // Ends from a recorder that is no longer current are ignored. StartRecording resets
        // recorder before giving up a recording whose Run failed, so no recordingFinished follows
        // for it.
        if (recorder.get() != which) return;
        DetachTap();
        recorder.reset();
        stopping = false;
        if (events.recordingFinished) events.recordingFinished(end);
    }

    void GiveUpRecording(const std::string& why) {
        if (!recorder) return;
        DetachTap();
        // recorder stays set until OnRecorderEnded; the local copy keeps the recorder alive
        // through the call even if recorder is reset during it.
        std::shared_ptr<Recorder> r = recorder;
        r->GiveUp(why);
    }

    // Closing while a recording runs: finish its file first, waiting on this thread while its
    // frames still move.
    void FinishRecordingNow() {
        if (!recorder) return;
        DetachTap();
        std::shared_ptr<Recorder> r = recorder;
        r->FinishNow(CameraRecording::kStallMs);
    }

    void Close() {
        if (!pipeline) return;
        // The recording is finished before the pipeline goes to NULL.
        FinishRecordingNow();
        gst_element_set_state(pipeline, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(pipeline);
        // Removing the sync handler means no later bus message calls into this Impl through its
        // raw pointer.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        // Unreffing the pipeline frees every element in it, tee included, so tee is only cleared;
        // balance holds its own reference.
        gst_object_unref(pipeline);
        pipeline = nullptr;
        tee = nullptr;
        if (balance) gst_object_unref(balance);
        balance = nullptr;
        std::lock_guard lock(frameMutex);
        latest.reset();
    }

    // The range of the camera's frames: as the tee has them once they flow, else as the format
    // delivers them (a JPEG camera's frames are decoded into full range).
    FrameRange FramesRange() const {
        GstPad* pad = gst_element_get_static_pad(tee, "sink");
        // Current caps exist only once the tee's sink pad has negotiated; before that, the
        // format's kind decides.
        CapsRef caps(pad ? gst_pad_get_current_caps(pad) : nullptr);
        if (pad) gst_object_unref(pad);
        if (caps) return FrameRangeOf(caps.get());
        return format.jpeg ? FrameRange{true, kJpegColorimetry} : FrameRange{};
    }
};

CameraGraph::CameraGraph(Poster poster, Events events) : impl_(std::make_shared<Impl>()) {
    impl_->poster = std::move(poster);
    impl_->events = std::move(events);
    impl_->self = impl_;
}

CameraGraph::~CameraGraph() {
    // ~Impl calls Close again, but it returns at once because pipeline is null. The wait then
    // gives recordings given up earlier up to kCloseTakedownMs to be taken down.
    impl_->Close();
    Recorder::WaitForTakedowns(kCloseTakedownMs);
}

platform::Status CameraGraph::Connect(const CameraDevice& device, const CameraFormat& format) {
    platform::Status made;
    // Any earlier pipeline is closed first, so a failure below leaves the graph disconnected.
    Disconnect();
    if (platform::Status st = EnsureGstreamer(); !st) return st;
    Impl& d = *impl_;
    ++d.generation;
    GstElement* source = CreateCameraSource(device, format, made);
    if (!source) return made;
    GstElement* pipeline = gst_pipeline_new("camera");
    gst_bin_add(GST_BIN(pipeline), source);

    // MakeElement writes made only on failure, so after these calls made is false if any factory
    // was missing, and it holds the message of the last one missing.
    GstElement* filter = MakeElement("capsfilter", made);
    GstElement* decoder = format.jpeg ? MakeElement("jpegdec", made) : nullptr;
    GstElement* tee = MakeElement("tee", made);
    GstElement* queue = MakeElement("queue", made);
    GstElement* convert = MakeElement("videoconvert", made);
    GstElement* bgr = MakeElement("capsfilter", made);
    GstElement* sink = MakeElement("appsink", made);
    GstElement* tap = MakeElement("appsink", made);
    std::vector<GstElement*> chain = {filter};
    if (format.jpeg) chain.push_back(decoder);
    for (GstElement* e : {tee, queue, convert, bgr, sink}) chain.push_back(e);
    if (!made) {
        for (GstElement* e : chain)
            if (e) gst_object_unref(gst_object_ref_sink(e));
        if (tap) gst_object_unref(gst_object_ref_sink(tap));
        gst_object_unref(pipeline);
        return made;
    }
    CapsRef formatCaps(CameraFormatCaps(format));
    g_object_set(filter, "caps", formatCaps.get(), nullptr);
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    // Leaky mode 2 drops the oldest queued buffer, so with room for one buffer the preview branch
    // never blocks the tee, and the tap keeps getting every frame.
    g_object_set(queue, "leaky", 2, "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time",
                 guint64{0}, nullptr);
    CapsRef bgrCaps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr));
    g_object_set(bgr, "caps", bgrCaps.get(), nullptr);
    // drop with a single buffer keeps only the newest frame, and sync FALSE hands it over at once
    // rather than on the clock.
    g_object_set(sink, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Impl::OnNewSample;
    // The callbacks get the raw Impl pointer; Close stops and releases the pipeline before Impl is
    // destroyed.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &d, nullptr);
    // The recording's tap: every frame as the tee has it, handed to the recording's own
    // pipeline at once (which never blocks), so the tee needs no queue for it.
    g_object_set(tap, "sync", FALSE, "async", FALSE, "max-buffers", 1u, "enable-last-sample", FALSE,
                 nullptr);
    GstAppSinkCallbacks tapCallbacks{};
    tapCallbacks.new_sample = &Impl::OnTapSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(tap), &tapCallbacks, &d, nullptr);

    for (GstElement* e : chain) gst_bin_add(GST_BIN(pipeline), e);
    gst_bin_add(GST_BIN(pipeline), tap);
    // Linking fails when neighbouring caps cannot agree, such as a capsfilter format the source
    // cannot deliver. Unreffing the pipeline then frees every element added to it.
    bool linked = gst_element_link(source, filter) && gst_element_link(tee, tap);
    for (std::size_t i = 1; i < chain.size(); ++i)
        linked = linked && gst_element_link(chain[i - 1], chain[i]);
    if (!linked) {
        gst_object_unref(pipeline);
        return platform::Fail(platform::msg::kCameraFormatNotLinked);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Impl::OnBusSync, &d, nullptr);
    gst_object_unref(bus);

    // The fields are set only after every step succeeded.
    d.pipeline = pipeline;
    d.tee = tee;
    d.format = format;
    if (device.synthetic && GST_IS_BIN(source))
        d.balance = gst_bin_get_by_name(GST_BIN(source), kTestCameraBalance);
    return {};
}

void CameraGraph::Disconnect() {
    // The generation is bumped before closing, so bus messages already posted from this pipeline
    // are ignored.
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
        // A pipeline that failed to start goes back to NULL; it stays connected but stopped.
        gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
        return platform::Fail(platform::msg::kCameraDoesNotStart);
    }
    return {};
}

void CameraGraph::Stop() {
    if (!impl_->pipeline) return;
    // The recording is finished on this thread before the pipeline stops; the pipeline itself
    // stays built.
    impl_->FinishRecordingNow();
    gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
}

bool CameraGraph::Running() const {
    if (!impl_->pipeline) return false;
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    // A zero timeout makes the query return without waiting. A pending PLAYING counts, so a start
    // still in progress reads as running.
    gst_element_get_state(impl_->pipeline, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

bool CameraGraph::LatestFrame(CameraFrame& out) const {
    SampleRef sample;
    {
        std::lock_guard lock(impl_->frameMutex);
        if (!impl_->latest) return false;
        // Only a reference is taken under the lock; the pixel copy runs outside it so the
        // streaming thread is not held up.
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
    // For 640x480 BGR a row is 1920 bytes. With stride 1920 and no offset, the last row ends at
    // 479 * 1920 + 1920 = 921600, which must not exceed the mapped size.
    const bool inside =
        width > 0 && height > 0 && srcStride >= row && skip >= 0 &&
        skip <= static_cast<std::int64_t>(mapped.size) &&
        (height - 1) * srcStride + row <= static_cast<std::int64_t>(mapped.size) - skip;
    if (!inside) {
        gst_video_frame_unmap(&frame);
        return false;
    }
    // out is written only after every check passed, so a rejected sample leaves it unchanged.
    out.width = width;
    out.height = height;
    // The copy is packed: out.stride is the row width even when the source stride carries padding.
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
    if (d.recorder) {
        return platform::Fail(platform::msg::kAlreadyRecording);
    }
    platform::Status status;
    std::weak_ptr<Impl> weak = d.self;
    std::shared_ptr<Recorder> r = Recorder::Start(
        path, encoder, static_cast<int>(std::lround(d.format.Rate())), d.FramesRange(), d.poster,
        [weak](const Recorder* which, const RecordingEnd& end) {
            if (auto p = weak.lock()) p->OnRecorderEnded(which, end);
        },
        status);
    if (!r) return status;
    // The tap is attached before Run so the first frames reach the recording.
    d.recorder = r;
    {
        std::lock_guard lock(d.tapMutex);
        d.tapTarget = r;
    }
    if (platform::Status st = Run(); !st) {
        // Nothing was recorded: the recording goes without a word of its own.
        d.DetachTap();
        // recorder is reset before GiveUp, so OnRecorderEnded sees a different recorder and sends
        // no recordingFinished.
        d.recorder.reset();
        r->GiveUp(st.message);
        return st;
    }
    return {};
}

bool CameraGraph::StopRecording() {
    Impl& d = *impl_;
    if (!d.recorder || d.stopping) return false;
    d.stopping = true;
    // Detaching before Finish stops further frames from reaching the recorder; recorder stays set
    // until its end is reported.
    d.DetachTap();
    std::shared_ptr<Recorder> r = d.recorder;
    r->Finish();
    return true;
}

void CameraGraph::GiveUpRecording(const std::string& why) {
    impl_->GiveUpRecording(why);
}

std::uint64_t CameraGraph::RecordingProgress() const {
    return impl_->recorder ? impl_->recorder->Progress() : 0;
}

bool CameraGraph::Recording() const {
    return impl_->recorder != nullptr;
}

std::unique_ptr<CameraControls> CameraGraph::SyntheticControls() const {
    return MakeBalanceControls(impl_->balance);
}

}  // namespace camera
