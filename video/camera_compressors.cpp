#include "video/camera_compressors.h"

#include <gst/gst.h>

#include <algorithm>

#include "video/camera_gst.h"

namespace camera {

std::vector<CameraCompressor> ListCameraCompressors() {
    std::vector<CameraCompressor> out;
    if (!EnsureGstreamer()) return out;
    GstRef<GstElementFactory> mux(gst_element_factory_find("avimux"));
    if (!mux) return out;
    CapsRef muxCaps;
    for (const GList* l = gst_element_factory_get_static_pad_templates(mux.get()); l; l = l->next) {
        auto* t = static_cast<GstStaticPadTemplate*>(l->data);
        if (t->direction == GST_PAD_SINK && g_str_has_prefix(t->name_template, "video"))
            muxCaps.reset(gst_static_pad_template_get_caps(t));
    }
    if (!muxCaps) return out;
    GList* encoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER,
                                                            GST_RANK_NONE);
    for (GList* l = encoders; l; l = l->next) {
        auto* f = GST_ELEMENT_FACTORY(l->data);
        if (!gst_element_factory_can_src_any_caps(f, muxCaps.get())) continue;
        const char* name = gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_LONGNAME);
        out.push_back({name ? name : GST_OBJECT_NAME(f), GST_OBJECT_NAME(f)});
    }
    gst_plugin_feature_list_free(encoders);
    std::sort(out.begin(), out.end(),
              [](const CameraCompressor& a, const CameraCompressor& b) { return a.name < b.name; });
    return out;
}

}  // namespace camera
