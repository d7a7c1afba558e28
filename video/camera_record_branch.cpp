#include "video/camera_record_branch.h"

#include <gst/video/video.h>

#include <algorithm>

#include "video/camera_gst.h"

namespace camera {

namespace {

// Media types whose every frame stands alone: a recording in them is all key frames, whatever
// the encoder marks (pngenc marks only its first frame).
bool IntraOnlyCaps(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) return false;
    bool intra = false;
    if (gst_caps_get_size(caps) > 0) {
        const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        for (const char* type : {"image/jpeg", "image/png", "image/x-jpc", "image/x-j2c",
                                 "video/x-huffyuv", "video/x-dv", "video/x-raw"})
            intra = intra || g_strcmp0(name, type) == 0;
    }
    gst_caps_unref(caps);
    return intra;
}

GstPadProbeReturn OnEncoderOutput(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) ||
        !IntraOnlyCaps(pad))
        return GST_PAD_PROBE_OK;
    buffer = gst_buffer_make_writable(buffer);
    GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
}

// Asks the encoder for a key frame at least once a second of the stream, so that a seek in a
// long recording decodes from at most a second before its frame.
struct KeyFrameClock {
    GstClockTime last = GST_CLOCK_TIME_NONE;
    guint count = 0;
};

GstPadProbeReturn OnEncoderInput(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* clock = static_cast<KeyFrameClock*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime pts = buffer ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return GST_PAD_PROBE_OK;
    if (GST_CLOCK_TIME_IS_VALID(clock->last) && pts < clock->last + GST_SECOND)
        return GST_PAD_PROBE_OK;
    clock->last = pts;
    // Serialized before this frame, for this frame (no running time: the next one).
    gst_pad_send_event(pad,
                       gst_video_event_new_downstream_force_key_unit(
                           pts, GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, TRUE, clock->count++));
    return GST_PAD_PROBE_OK;
}

// The encoder's own key frame distance, where it has one, at about a second of frames.
void SetKeyFrameDistance(GstElement* encoder, int frames) {
    GObjectClass* klass = G_OBJECT_GET_CLASS(encoder);
    for (const char* name : {"keyframe-max-dist", "key-int-max", "gop-size"}) {
        GParamSpec* spec = g_object_class_find_property(klass, name);
        if (!spec) continue;
        if (G_PARAM_SPEC_VALUE_TYPE(spec) == G_TYPE_INT)
            g_object_set(encoder, name, frames, nullptr);
        else if (G_PARAM_SPEC_VALUE_TYPE(spec) == G_TYPE_UINT)
            g_object_set(encoder, name, static_cast<guint>(frames), nullptr);
    }
}

void WatchKeyFrames(GstElement* encoder, int framesPerSecond) {
    SetKeyFrameDistance(encoder, std::max(1, framesPerSecond));
    if (GstPad* in = gst_element_get_static_pad(encoder, "sink")) {
        gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, OnEncoderInput, new KeyFrameClock,
                          [](gpointer p) { delete static_cast<KeyFrameClock*>(p); });
        gst_object_unref(in);
    }
    if (GstPad* out = gst_element_get_static_pad(encoder, "src")) {
        gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, OnEncoderOutput, nullptr, nullptr);
        gst_object_unref(out);
    }
}
}  // namespace

platform::Status MakeRecordBranch(const std::string& encoder, int framesPerSecond,
                                  const std::string& location, std::vector<GstElement*>& elements) {
    std::vector<const char*> factories = {"queue", "videoconvert"};
    if (!encoder.empty()) factories.push_back(encoder.c_str());
    factories.push_back("avimux");
    factories.push_back("filesink");
    std::vector<GstElement*> made;
    for (const char* f : factories) {
        platform::Status status;
        GstElement* e = MakeElement(f, status);
        if (!e) {
            for (GstElement* m : made) gst_object_unref(gst_object_ref_sink(m));
            return status;
        }
        made.push_back(e);
    }
    g_object_set(made.front(), "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                 guint64{2} * GST_SECOND, nullptr);
    g_object_set(made.back(), "location", location.c_str(), "async", FALSE, nullptr);
    if (!encoder.empty()) WatchKeyFrames(made[2], framesPerSecond);
    elements = std::move(made);
    return {};
}

}  // namespace camera
