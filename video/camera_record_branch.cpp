#include "video/camera_record_branch.h"

#include <gst/video/video.h>

#include <algorithm>
#include <string>

#include "platform/processors.h"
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
// A compressor's settings for a live camera, where it has them (of the compressors the AVI
// multiplexer takes, VP8's). libvpx otherwise gives a frame up to a second for quality: VP8 kept 95
// of 180 frames of 640 x 480 on one processor shared with three busy loops, and every frame at its
// real-time deadline, with any cpu-used from 0 to 16; cpu-used 8 takes about a third less time a
// frame than 0 (room for a busier picture than the test pattern). Its threads follow the processors
// the process may run on.
struct RealTimeSetting {
    const char* factory;
    const char* property;
    const char* value;  // empty: the processors the process may run on
};
constexpr RealTimeSetting kRealTimeSettings[] = {
    {"vp8enc", "deadline", "1"},  // libvpx's real time
    {"vp8enc", "cpu-used", "8"},
    {"vp8enc", "threads", ""},
};

void SetRealTime(GstElement* encoder, const std::string& factory) {
    for (const RealTimeSetting& s : kRealTimeSettings) {
        if (factory != s.factory ||
            !g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), s.property))
            continue;
        const std::string value = *s.value ? s.value : std::to_string(platform::UsableProcessors());
        gst_util_set_object_arg(G_OBJECT(encoder), s.property, value.c_str());
    }
}

// Floating references of the factories, appended in order; false (with what is missing, and
// none of them kept) when one cannot be made.
bool AppendElements(const std::vector<const char*>& factories, std::vector<GstElement*>& elements,
                    platform::Status& status) {
    std::vector<GstElement*> made;
    for (const char* f : factories) {
        GstElement* e = MakeElement(f, status);
        if (!e) {
            for (GstElement* m : made) gst_object_unref(gst_object_ref_sink(m));
            return false;
        }
        made.push_back(e);
    }
    elements.insert(elements.end(), made.begin(), made.end());
    return true;
}

void SetCaps(GstElement* filter, GstCaps* caps) {
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

constexpr const char* kBt601 = "bt601";
// The YUV layouts videobalance maps (its RGB path goes through an 8-bit matrix of its own).
constexpr const char* kBalanceYuv =
    "video/x-raw, format=(string){ Y42B, I420, YV12, Y444, Y41B, YUY2, UYVY, YVYU, NV12, NV21 }";

// The colorimetry with its range set; BT.601's when it is unknown.
std::string WithRange(const std::string& colorimetry, GstVideoColorRange range) {
    GstVideoColorimetry c;
    if (colorimetry.empty() || !gst_video_colorimetry_from_string(&c, colorimetry.c_str()))
        gst_video_colorimetry_from_string(&c, kBt601);
    c.range = range;
    return TakeGString(gst_video_colorimetry_to_string(&c));
}

}  // namespace

bool EncoderNeedsFullRange(const std::string& encoder) {
    if (encoder.empty() || !EnsureGstreamer()) return false;
    GstRef<GstElementFactory> factory(gst_element_factory_find(encoder.c_str()));
    if (!factory) return false;
    // FFmpeg's encoders tell the decoder the range they were given.
    if (g_strcmp0(gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(factory.get())), "libav") ==
        0)
        return false;
    bool jpeg = false;
    for (const GList* l = gst_element_factory_get_static_pad_templates(factory.get()); l;
         l = l->next) {
        auto* t = static_cast<GstStaticPadTemplate*>(l->data);
        if (t->direction != GST_PAD_SRC) continue;
        CapsRef caps(gst_static_pad_template_get_caps(t));
        for (guint i = 0; i < gst_caps_get_size(caps.get()); ++i)
            jpeg =
                jpeg || gst_structure_has_name(gst_caps_get_structure(caps.get(), i), "image/jpeg");
    }
    return jpeg;
}

FrameRange FrameRangeOf(const GstCaps* caps) {
    GstVideoInfo info;
    if (!caps || !gst_caps_is_fixed(caps) || !gst_video_info_from_caps(&info, caps)) return {};
    FrameRange r;
    r.fullYuv = GST_VIDEO_INFO_IS_YUV(&info) &&
                GST_VIDEO_INFO_COLORIMETRY(&info).range == GST_VIDEO_COLOR_RANGE_0_255;
    r.colorimetry =
        TakeGString(gst_video_colorimetry_to_string(&GST_VIDEO_INFO_COLORIMETRY(&info)));
    return r;
}

bool AppendRangeStep(const FrameRange& from, bool toFull, std::vector<GstElement*>& elements,
                     platform::Status& status) {
    std::vector<GstElement*> step;
    if (!AppendElements({"videoconvert", "capsfilter", "videobalance", "capssetter"}, step, status))
        return false;
    // The map works on YUV: into it the frames go in their own colours (a full-range picture) or
    // in BT.601's limited range, which videoconvert makes of any other picture.
    const std::string into = toFull ? WithRange(kBt601, GST_VIDEO_COLOR_RANGE_16_235) : "";
    GstCaps* yuv = gst_caps_from_string(kBalanceYuv);
    if (!into.empty())
        gst_caps_set_simple(yuv, "colorimetry", G_TYPE_STRING, into.c_str(), nullptr);
    SetCaps(step[1], yuv);
    // Levels: limited 16-235 (chroma 16-240 about 128) onto full 0-255, or back.
    const double luma = toFull ? 255.0 / 219.0 : 219.0 / 255.0;
    const double chroma = toFull ? 255.0 / 224.0 : 224.0 / 255.0;
    // videobalance maps Y to 16 + (Y - 16) * contrast + 255 * brightness.
    const double brightness = toFull ? -16.0 / 255.0 : 16.0 * luma / 255.0;
    g_object_set(step[2], "contrast", luma, "brightness", brightness, "saturation", chroma,
                 nullptr);
    // The same colours, now in the other range.
    const std::string out =
        WithRange(toFull ? std::string(kBt601) : from.colorimetry,
                  toFull ? GST_VIDEO_COLOR_RANGE_0_255 : GST_VIDEO_COLOR_RANGE_16_235);
    SetCaps(step[3],
            gst_caps_new_simple("video/x-raw", "colorimetry", G_TYPE_STRING, out.c_str(), nullptr));
    elements.insert(elements.end(), step.begin(), step.end());
    return true;
}

platform::Status MakeRecordBranch(const std::string& encoder, int framesPerSecond,
                                  const FrameRange& source, const std::string& location,
                                  std::vector<GstElement*>& elements) {
    platform::Status status;
    std::vector<GstElement*> made;
    const bool fullRangeFile = EncoderNeedsFullRange(encoder);
    const bool ok =
        (source.fullYuv == fullRangeFile ? AppendElements({"videoconvert"}, made, status)
         : fullRangeFile                 ? AppendRangeStep(source, true, made, status)
                                         : AppendRangeStep(source, false, made, status) &&
                               AppendElements({"videoconvert"}, made, status)) &&
        (encoder.empty() || AppendElements({encoder.c_str()}, made, status)) &&
        AppendElements({"avimux", "filesink"}, made, status);
    if (!ok) {
        for (GstElement* m : made) gst_object_unref(gst_object_ref_sink(m));
        return status;
    }
    // Every buffer is written at once: the frames that reached the writer are in the file even
    // when the recording never finishes.
    gst_util_set_object_arg(G_OBJECT(made.back()), "buffer-mode", "unbuffered");
    g_object_set(made.back(), "location", location.c_str(), "async", FALSE, "sync", FALSE, nullptr);
    if (!encoder.empty()) {
        SetRealTime(made[made.size() - 3], encoder);
        WatchKeyFrames(made[made.size() - 3], framesPerSecond);
    }
    elements = std::move(made);
    return {};
}

}  // namespace camera
