#include "video/camera_gst.h"

#include <mutex>

#include "platform/messages.h"

namespace camera {

platform::Status EnsureGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error) != FALSE;
        // The library's own text is English: the operator reads why in Russian.
        if (!ok) reason = platform::msg::kCaptureLibraryDoesNotStart;
        if (error) g_error_free(error);
    });
    return ok ? platform::Status{} : platform::Fail(reason);
}

GstElement* MakeElement(const char* factory, platform::Status& status) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e) status = platform::Fail(platform::msg::MissingVideoModule(factory));
    return e;
}

std::string TakeGString(gchar* s) {
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

}  // namespace camera
