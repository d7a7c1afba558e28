#include "video/camera_gst.h"

#include <mutex>

namespace camera {

bool EnsureGstreamer(std::string* why) {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error) != FALSE;
        if (!ok) reason = error && error->message ? error->message : "GStreamer did not start";
        if (error) g_error_free(error);
    });
    if (!ok && why) *why = reason;
    return ok;
}

std::string TakeGString(gchar* s) {
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

}  // namespace camera
