/*
 * Shared GStreamer helpers for the camera code. They start the library once and repeat that result
 * on every later call, and they create elements that note a missing plugin in a status. They also
 * map error messages to the operator's texts and take over strings the library allocated.
 */
#include "video/camera_gst.h"

#include <mutex>

#include "platform/messages.h"

namespace camera {

platform::Status EnsureGstreamer() {
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    // call_once runs the start once across threads. A failure is cached, so later calls fail with
    // the same reason without trying again.
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error) != FALSE;
        // The library's own text is English: the operator reads why in Russian.
        if (!ok) reason = platform::msg::kCaptureLibraryDoesNotStart;
        // The GError's own message goes unused; the reason is the fixed operator text.
        if (error) g_error_free(error);
    });
    return ok ? platform::Status{} : platform::Fail(reason);
}

GstElement* MakeElement(const char* factory, platform::Status& status) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    // status is written only on failure, so several calls sharing one status end failed if any
    // failed, holding the last missing factory's message.
    if (!e) status = platform::Fail(platform::msg::MissingVideoModule(factory));
    return e;
}

// The operator's wording of a GStreamer error, by its domain and code (the library's own texts
// are English).
std::string GstErrorText(GstMessage* msg) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(msg, &error, &debug);
    // Errors of other domains, and messages without a GError, keep this generic text.
    std::string text = platform::msg::kCaptureError;
    if (error && error->domain == GST_RESOURCE_ERROR) {
        // Resource errors concern the device being read or the file being written; codes without a
        // case of their own get the general device text.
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
        // Stream errors concern the frames themselves; the four format-related codes share one
        // text, and the rest get the general stream text.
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
    // The debug text is freed unread.
    g_free(debug);
    return text;
}

std::string TakeGString(gchar* s) {
    // Takes ownership of the string and frees it; null gives an empty string.
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

}  // namespace camera
