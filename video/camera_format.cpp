/*
 * Turns the caps a camera offers into a flat list of concrete capture formats, rebuilds caps that
 * select one entry, and gives the entry's text in the list. ExpandCameraFormats walks each caps
 * structure and reads its pixel formats, widths, heights and rates through the helpers below. It
 * multiplies those values out, skipping repeats. CameraFormatCaps goes the other way, making caps
 * from one entry for the capture graph's capsfilter.
 */
#include "video/camera_format.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>

namespace camera {
namespace {

// The values of an integer field: itself, each of a list, or the top of a range.
std::vector<int> IntValues(const GstStructure* s, const char* name) {
    // A missing field gives an empty list, and list members of other types are skipped, so the
    // caller's loops make no entry for that structure.
    std::vector<int> out;
    const GValue* v = gst_structure_get_value(s, name);
    if (!v) return out;
    if (G_VALUE_HOLDS_INT(v)) {
        out.push_back(g_value_get_int(v));
    } else if (GST_VALUE_HOLDS_INT_RANGE(v)) {
        out.push_back(gst_value_get_int_range_max(v));
    } else if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
            const GValue* e = gst_value_list_get_value(v, i);
            if (G_VALUE_HOLDS_INT(e)) out.push_back(g_value_get_int(e));
        }
    }
    return out;
}

struct Rate {
    int num = 0, den = 1;
};

std::vector<Rate> RateValues(const GstStructure* s) {
    std::vector<Rate> out;
    const GValue* v = gst_structure_get_value(s, "framerate");
    // A missing framerate gives one 0/1 entry rather than none, so the structure still yields
    // formats, with an unknown rate.
    if (!v) return {Rate{}};
    auto add = [&out](const GValue* f) {
        if (GST_VALUE_HOLDS_FRACTION(f))
            out.push_back(
                {gst_value_get_fraction_numerator(f), gst_value_get_fraction_denominator(f)});
    };
    if (GST_VALUE_HOLDS_FRACTION(v)) {
        add(v);
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(v)) {
        add(gst_value_get_fraction_range_max(v));
    } else if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) add(gst_value_list_get_value(v, i));
    }
    // A rate of 0/1 means "variable"; keep it as unknown.
    std::erase_if(out, [](const Rate& r) { return r.num < 0 || r.den <= 0; });
    // When every rate was dropped, one unknown 0/1 rate is kept so the sizes still make entries.
    if (out.empty()) out.push_back(Rate{});
    return out;
}

std::vector<std::string> FormatValues(const GstStructure* s) {
    std::vector<std::string> out;
    const GValue* v = gst_structure_get_value(s, "format");
    if (!v) return out;
    if (G_VALUE_HOLDS_STRING(v)) {
        out.emplace_back(g_value_get_string(v));
    } else if (GST_VALUE_HOLDS_LIST(v)) {
        for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
            const GValue* e = gst_value_list_get_value(v, i);
            if (G_VALUE_HOLDS_STRING(e)) out.emplace_back(g_value_get_string(e));
        }
    }
    return out;
}

// Bits per pixel of a raw format: each component's depth over its subsampling (I420 gives 12,
// YUY2 16, BGR 24).
int RawBits(const std::string& name) {
    const GstVideoFormat fmt = gst_video_format_from_string(name.c_str());
    // Names GStreamer does not know give 0, which ExpandCameraFormats skips.
    if (fmt == GST_VIDEO_FORMAT_UNKNOWN) return 0;
    const GstVideoFormatInfo* info = gst_video_format_get_info(fmt);
    double bits = 0;
    for (guint c = 0; c < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(info); ++c) {
        // Subsampling is stored as a shift. YUY2's chroma has w_sub 1 and h_sub 0, so U and V each
        // add 8/2 = 4 bits to Y's 8, which gives 16. The sum is rounded to the nearest integer.
        const int sub = (1 << info->w_sub[c]) * (1 << info->h_sub[c]);
        bits += static_cast<double>(info->depth[c]) / sub;
    }
    return static_cast<int>(bits + 0.5);
}

}  // namespace

std::vector<CameraFormat> ExpandCameraFormats(const GstCaps* caps) {
    std::vector<CameraFormat> out;
    // ANY caps carry no concrete values, so they give an empty list, as null caps do.
    if (!caps || gst_caps_is_any(caps)) return out;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const std::string media = gst_structure_get_name(s);
        const bool jpeg = media == "image/jpeg";
        if (!jpeg && media != "video/x-raw") continue;
        // JPEG structures have no format field; one empty name makes the loops below run once for
        // them, with 24 bits shown.
        std::vector<std::string> formats = jpeg ? std::vector<std::string>{""} : FormatValues(s);
        for (const std::string& format : formats) {
            const int bits = jpeg ? 24 : RawBits(format);
            if (bits <= 0) continue;
            // Entries are the product of the lists. Widths {640, 320}, height 480 and rates {30/1,
            // 15/1} give four entries, in that order.
            for (const int w : IntValues(s, "width"))
                for (const int h : IntValues(s, "height"))
                    for (const Rate& r : RateValues(s)) {
                        if (w <= 0 || h <= 0) continue;
                        const CameraFormat f{jpeg, format, w, h, r.num, r.den, bits};
                        // The repeat check is a linear search over the entries so far, so each
                        // entry keeps the place where it first appeared.
                        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
                    }
        }
    }
    return out;
}

GstCaps* CameraFormatCaps(const CameraFormat& f) {
    GstCaps* caps = f.jpeg ? gst_caps_new_empty_simple("image/jpeg")
                           : gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                                 f.format.c_str(), nullptr);
    gst_caps_set_simple(caps, "width", G_TYPE_INT, f.width, "height", G_TYPE_INT, f.height,
                        nullptr);
    // An unknown rate leaves framerate out of the caps, so the device may deliver any rate.
    if (f.rateNum > 0)
        gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, f.rateNum, f.rateDen, nullptr);
    return caps;
}

std::string CameraFormatText(const CameraFormat& f) {
    char text[160];
    std::snprintf(text, sizeof text, "%d x %d x %d bit %s", f.width, f.height, f.bits,
                  f.jpeg ? "MJPG" : f.format.c_str());
    std::string out = text;
    if (f.rateNum > 0) {
        const double rate = f.Rate();
        // Whole rates print as integers, others with two decimals: 30/1 gives " 30 fps" and
        // 30000/1001 gives " 29.97 fps".
        if (f.rateNum % f.rateDen == 0)
            std::snprintf(text, sizeof text, " %d fps", f.rateNum / f.rateDen);
        else
            std::snprintf(text, sizeof text, " %.2f fps", rate);
        out += text;
    }
    return out;
}

}  // namespace camera
