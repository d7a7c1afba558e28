#include "video/camera_recorder.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/binio.h"
#include "platform/error_text.h"
#include "platform/messages.h"
#include "video/camera_gst.h"
#include "video/camera_record_branch.h"

namespace camera {

struct Recorder::Counters {
    std::atomic<std::uint64_t> taken{0};    // frames the source handed to the compressor's side
    std::atomic<std::uint64_t> inFile{0};   // frames handed to the file's multiplexer
    std::atomic<std::uint64_t> slots{0};    // chunks handed to it, empty ones included
    std::atomic<std::uint64_t> dropped{0};  // the empty ones
    // The time of the camera's latest frame from the first one, taken or dropped: the file
    // lasts up to it.
    std::atomic<GstClockTime> latest{GST_CLOCK_TIME_NONE};
};

namespace {

// At most this much of the stream waits for the compressor; later frames are dropped, so a
// slow compressor never holds the camera's picture back.
constexpr GstClockTime kMaxWaiting = 2 * GST_SECOND;

// Pipelines of given-up recordings being taken down on threads of their own: a compressor that
// hangs holds its thread, never the window's.
struct Takedowns {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Takedowns& PendingTakedowns() {
    static Takedowns* t = new Takedowns;  // outlives every recorder, at exit too
    return *t;
}

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
    static_cast<std::atomic<std::uint64_t>*>(data)->fetch_add(1);
    return GST_PAD_PROBE_OK;
}

void CountOn(GstElement* element, const char* pad, std::atomic<std::uint64_t>& counter,
             const std::shared_ptr<Recorder::Counters>& owner) {
    GstPad* p = gst_element_get_static_pad(element, pad);
    if (!p) return;
    // The probe keeps the counters alive as long as the pad.
    gst_pad_add_probe(p, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &counter, nullptr);
    g_object_set_data_full(
        G_OBJECT(p), "varnel-counters", new std::shared_ptr<Recorder::Counters>(owner),
        [](gpointer c) { delete static_cast<std::shared_ptr<Recorder::Counters>*>(c); });
    gst_object_unref(p);
}

// Keeps every frame's slot in the file: on the pad that feeds the multiplexer, a frame whose time
// lies past the slots written is preceded by empty chunks for the frames missing before it, and
// the end of the stream by those missing up to the camera's latest frame. The slot of a time is
// the nearest frame at the stream's rate from the first frame's time (encoders may shift their
// times: FFmpeg's by a thousand hours); a frame in decoding order goes by its decoding time. No
// slot lies past the camera's latest frame. A stream without a fixed rate keeps no slots.
struct SlotKeeper {
    std::shared_ptr<Recorder::Counters> counters;
    gint rateNum = -1;  // unknown until the first frame; 0: no fixed rate
    gint rateDen = 1;
    GstClockTime first = GST_CLOCK_TIME_NONE;  // the first frame's time on this pad
};

std::uint64_t SlotOf(GstClockTime t, const SlotKeeper& k) {
    return gst_util_uint64_scale_round(t, static_cast<guint64>(k.rateNum),
                                       GST_SECOND * static_cast<guint64>(k.rateDen));
}

// Hands the multiplexer empty chunks until the file holds `slots` chunks, none past the camera's
// latest frame.
void FillSlots(GstPad* out, SlotKeeper& k, std::uint64_t slots) {
    Recorder::Counters& c = *k.counters;
    const GstClockTime latest = c.latest;
    if (!GST_CLOCK_TIME_IS_VALID(latest)) return;
    slots = std::min(slots, SlotOf(latest, k) + 1);
    if (c.slots >= slots) return;
    GstPad* mux = gst_pad_get_peer(out);
    if (!mux) return;
    while (c.slots < slots) {
        GstBuffer* empty = gst_buffer_new();
        // A dropped frame is no key frame; its time is its slot's.
        GST_BUFFER_FLAG_SET(empty, GST_BUFFER_FLAG_DELTA_UNIT);
        GST_BUFFER_PTS(empty) = gst_util_uint64_scale_round(
            c.slots, GST_SECOND * static_cast<guint64>(k.rateDen), static_cast<guint64>(k.rateNum));
        // As the frame itself would go, on this streaming thread.
        if (gst_pad_chain(mux, empty) != GST_FLOW_OK) break;
        ++c.slots;
        ++c.dropped;
    }
    gst_object_unref(mux);
}

// The stream's rate, from the caps of its first frame.
void ReadRate(GstPad* pad, SlotKeeper& k) {
    k.rateNum = 0;
    CapsRef caps(gst_pad_get_current_caps(pad));
    const GstStructure* s =
        caps && gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    gint num = 0, den = 0;
    if (s && gst_structure_get_fraction(s, "framerate", &num, &den) && num > 0 && den > 0) {
        k.rateNum = num;
        k.rateDen = den;
    }
}

GstPadProbeReturn KeepSlots(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    SlotKeeper& k = *static_cast<SlotKeeper*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        if (k.rateNum < 0) ReadRate(pad, k);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstClockTime t =
            GST_BUFFER_DTS_IS_VALID(buffer) ? GST_BUFFER_DTS(buffer) : GST_BUFFER_PTS(buffer);
        if (k.rateNum > 0 && GST_CLOCK_TIME_IS_VALID(t)) {
            if (!GST_CLOCK_TIME_IS_VALID(k.first)) k.first = t;
            FillSlots(pad, k, t > k.first ? SlotOf(t - k.first, k) : 0);
        }
        ++k.counters->slots;
        ++k.counters->inFile;
        return GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && k.rateNum > 0)
        FillSlots(pad, k, std::numeric_limits<std::uint64_t>::max());
    return GST_PAD_PROBE_OK;
}

void KeepSlotsOn(GstElement* element, const std::shared_ptr<Recorder::Counters>& counters) {
    GstPad* pad = gst_element_get_static_pad(element, "src");
    if (!pad) return;
    auto* keeper = new SlotKeeper;
    keeper->counters = counters;
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                   GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      KeepSlots, keeper, [](gpointer k) { delete static_cast<SlotKeeper*>(k); });
    gst_object_unref(pad);
}

GstBusSyncReply OnBus(GstBus*, GstMessage* msg, gpointer data) {
    const GstMessageType type = GST_MESSAGE_TYPE(msg);
    if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return GST_BUS_DROP;
    std::shared_ptr<Recorder> r = static_cast<std::weak_ptr<Recorder>*>(data)->lock();
    if (!r) return GST_BUS_DROP;
    r->OnBusMessage(type == GST_MESSAGE_EOS, type == GST_MESSAGE_ERROR ? GstErrorText(msg) : "");
    return GST_BUS_DROP;
}

}  // namespace

std::shared_ptr<Recorder> Recorder::Start(const std::string& path, const std::string& encoder,
                                          int framesPerSecond, const FrameRange& source,
                                          Poster poster, Finished finished,
                                          platform::Status& status) {
    if (status = EnsureGstreamer(); !status) return nullptr;
    std::shared_ptr<Recorder> r(new Recorder);
    r->poster_ = std::move(poster);
    r->finished_ = std::move(finished);
    r->path_ = path;
    r->counters_ = std::make_shared<Counters>();
    // The file is made before anything is built, so the operator hears the real cause; it is a
    // new one of its own, never an earlier recording's part that may still be being written.
    if (const int fd = platform::CreateNewPartFile(path, r->tempPath_); fd >= 0) {
        ::close(fd);
    } else {
        status = platform::Fail(platform::ErrorReason(errno));
        return nullptr;
    }
    std::vector<GstElement*> elements;
    GstElement* appsrc = MakeElement("appsrc", status);
    if (appsrc) {
        status = MakeRecordBranch(encoder, framesPerSecond, source, r->tempPath_, elements);
        if (!status) gst_object_unref(gst_object_ref_sink(appsrc));
    }
    if (!status) {
        std::remove(r->tempPath_.c_str());
        return nullptr;
    }
    g_object_set(appsrc, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, "block",
                 FALSE, "max-bytes", guint64{0}, nullptr);
    GstElement* pipeline = gst_pipeline_new("recording");
    gst_bin_add(GST_BIN(pipeline), appsrc);
    bool linked = true;
    GstElement* previous = appsrc;
    for (GstElement* e : elements) {
        gst_bin_add(GST_BIN(pipeline), e);
        linked = linked && gst_element_link(previous, e);
        previous = e;
    }
    r->pipeline_ = GST_ELEMENT(gst_object_ref_sink(pipeline));
    r->source_ = appsrc;
    // Frames that left the source, and the frames and empty chunks that reached the multiplexer.
    CountOn(appsrc, "src", r->counters_->taken, r->counters_);
    KeepSlotsOn(elements[elements.size() - 3], r->counters_);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, OnBus, new std::weak_ptr<Recorder>(r),
                             [](gpointer w) { delete static_cast<std::weak_ptr<Recorder>*>(w); });
    gst_object_unref(bus);
    if (!linked || gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        status = platform::Fail(linked ? platform::msg::kRecordingDoesNotStart
                                       : platform::msg::kRecordingNotLinked);
        r->ended_ = true;
        r->Takedown();
        std::remove(r->tempPath_.c_str());
        return nullptr;
    }
    return r;
}

Recorder::~Recorder() {
    if (pipeline_) Takedown();
}

void Recorder::Push(GstSample* sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer || finishing_) return;
    // Under the lock a recording that ends waits for a frame being handed in, and no frame is
    // handed in after it ended.
    std::lock_guard lock(pushMutex_);
    if (finishing_) return;
    if (!haveFirst_) {
        // The file's time starts with its first frame.
        haveFirst_ = true;
        firstPts_ = GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) : 0;
        gst_app_src_set_caps(GST_APP_SRC(source_), gst_sample_get_caps(sample));
    }
    GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (GST_CLOCK_TIME_IS_VALID(pts)) {
        pts = pts >= firstPts_ ? pts - firstPts_ : 0;
        // Dropped or not, the frame's slot is in the file.
        const GstClockTime latest = counters_->latest;
        if (!GST_CLOCK_TIME_IS_VALID(latest) || pts > latest) counters_->latest = pts;
    }
    if (gst_app_src_get_current_level_time(GST_APP_SRC(source_)) >= kMaxWaiting) return;
    GstBuffer* out = gst_buffer_copy(buffer);  // the frame's memory is shared, not copied
    GST_BUFFER_PTS(out) = pts;
    GST_BUFFER_DTS(out) = GST_CLOCK_TIME_NONE;
    gst_app_src_push_buffer(GST_APP_SRC(source_), out);
}

void Recorder::Finish() {
    std::lock_guard lock(pushMutex_);
    if (finishing_) return;
    finishing_ = true;
    gst_app_src_end_of_stream(GST_APP_SRC(source_));
}

void Recorder::OnBusMessage(bool endOfStream, const std::string& error) {
    // On a streaming thread: the waiting owner hears the end at once, the rest runs on its
    // thread.
    if (endOfStream) {
        std::lock_guard lock(endMutex_);
        endSeen_ = true;
        endCv_.notify_all();
    }
    std::weak_ptr<Recorder> weak = weak_from_this();
    poster_([weak, endOfStream, error] {
        if (auto r = weak.lock()) {
            if (endOfStream)
                r->End({});
            else
                r->GiveUp(error);
        }
    });
}

void Recorder::GiveUp(const std::string& reason) {
    End(platform::Fail(reason));
}

void Recorder::FinishNow(std::int64_t stallMs) {
    if (ended_) return;
    Finish();
    using Clock = std::chrono::steady_clock;
    std::uint64_t progress = Progress();
    Clock::time_point moved = Clock::now();
    for (;;) {
        std::unique_lock lock(endMutex_);
        if (endCv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return endSeen_; })) {
            lock.unlock();
            End({});
            return;
        }
        lock.unlock();
        if (const std::uint64_t now = Progress(); now != progress) {
            progress = now;
            moved = Clock::now();
        } else if (Clock::now() - moved >= std::chrono::milliseconds(stallMs)) {
            GiveUp(platform::msg::kRecordingNotFinished);
            return;
        }
    }
}

void Recorder::End(platform::Status result) {
    if (ended_) return;
    ended_ = true;
    {
        std::lock_guard lock(pushMutex_);
        finishing_ = true;
    }
    RecordingEnd end;
    if (result) {
        // The file is complete: its pipeline goes down at once.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
    }
    const bool framesInFile = counters_->inFile > 0;
    Takedown();
    std::error_code ec;
    if (result || framesInFile) {
        std::filesystem::rename(tempPath_, path_, ec);
        end.file = ec ? tempPath_ : path_;
        if (ec && result) result = platform::Fail(platform::ErrorReason(ec.value()));
    } else {
        // Nothing reached the file: the operator's earlier file of that name stays as it was.
        std::filesystem::remove(tempPath_, ec);
    }
    end.result = std::move(result);
    end.slots = counters_->slots;
    end.dropped = counters_->dropped;
    if (finished_) finished_(this, end);
}

void Recorder::Takedown() {
    if (!pipeline_) return;
    GstElement* pipeline = pipeline_;
    pipeline_ = nullptr;
    source_ = nullptr;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    Takedowns& t = PendingTakedowns();
    {
        std::lock_guard lock(t.mutex);
        ++t.running;
    }
    // A compressor that does not return holds this thread, not the caller's.
    std::thread([pipeline, &t] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        std::lock_guard lock(t.mutex);
        --t.running;
        t.done.notify_all();
    }).detach();
}

void Recorder::WaitForTakedowns(int ms) {
    Takedowns& t = PendingTakedowns();
    std::unique_lock lock(t.mutex);
    t.done.wait_for(lock, std::chrono::milliseconds(ms), [&t] { return t.running == 0; });
}

std::uint64_t Recorder::Progress() const {
    return counters_->taken + counters_->slots;
}

}  // namespace camera
