/*
 * Records a moving ball test pattern into a file and reports whether it worked. It chains the
 * pattern source, a caps filter that fixes the format, size and rate, and the record branch, in
 * that order, and links each element to the next. The source is not live and stops after r.frames
 * buffers, so the pipeline runs as fast as it can until end of stream. It then waits for end of
 * stream or an error.
 */
#include "video/camera_pattern_recording.h"

#include <gst/gst.h>

#include <cmath>
#include <vector>

#include "platform/messages.h"
#include "video/camera_gst.h"
#include "video/camera_record_branch.h"

namespace camera {

platform::Status RecordTestPattern(const PatternRecording& r) {
    if (platform::Status st = EnsureGstreamer(); !st) return st;
    platform::Status made;
    GstElement* source = MakeElement("videotestsrc", made);
    GstElement* filter = source ? MakeElement("capsfilter", made) : nullptr;
    std::vector<GstElement*> branch;
    // The branch's key-frame interval in whole frames; for example, 30000/1001 rounds to 30.
    const int fps = static_cast<int>(std::lround(static_cast<double>(r.rateNum) / r.rateDen));
    if (filter) made = MakeRecordBranch(r.encoder, fps, r.source, r.path, branch);
    // The elements made so far are still floating, so sinking and then unreffing frees them; a
    // failed branch has already freed its own.
    if (!made) {
        if (source) gst_object_unref(gst_object_ref_sink(source));
        if (filter) gst_object_unref(gst_object_ref_sink(filter));
        return made;
    }
    // A ball moving over the picture: inter codecs have a difference to code in every frame.
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "ball");
    g_object_set(source, "is-live", FALSE, "num-buffers", r.frames, nullptr);
    CapsRef caps(gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, r.width, "height",
        G_TYPE_INT, r.height, "framerate", GST_TYPE_FRACTION, r.rateNum, r.rateDen, nullptr));
    g_object_set(filter, "caps", caps.get(), nullptr);
    // Sinking the floating pipeline gives GstRef its one reference; the bin then owns each element
    // added to it.
    GstRef<GstElement> pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("pattern"))));
    std::vector<GstElement*> chain = {source, filter};
    chain.insert(chain.end(), branch.begin(), branch.end());
    bool linked = true;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        gst_bin_add(GST_BIN(pipeline.get()), chain[i]);
        // Adding goes on after a failed link, so every element belongs to the bin and is freed
        // with the pipeline.
        if (i > 0) linked = linked && gst_element_link(chain[i - 1], chain[i]);
    }
    if (!linked ||
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        return platform::Fail(platform::msg::kCannotStartRecording);
    }
    GstRef<GstBus> bus(gst_element_get_bus(pipeline.get()));
    // Without a timeout, the wait has no limit.
    MessageRef msg(gst_bus_timed_pop_filtered(
        bus.get(), r.timeoutMs > 0 ? r.timeoutMs * GST_MSECOND : GST_CLOCK_TIME_NONE,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    // A null message means the timeout passed first.
    const bool ok = msg && GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_EOS;
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return ok ? platform::Status{} : platform::Fail(platform::msg::kRecordingEncodingFailed);
}

}  // namespace camera
