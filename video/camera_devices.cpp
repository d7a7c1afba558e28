/*
 * Enumerates video sources through a GStreamer device monitor into CameraDevice records, each with
 * a path, its expanded formats and a reference to the device. The synthetic test camera is added
 * after them when the environment variable is exactly "1". CreateCameraSource builds a source
 * element. For a real device it asks the device for one. For the synthetic camera it builds a bin:
 * pattern, balance, convert, capsfilter and, for JPEG, a range step and jpegenc, exposed through a
 * ghost "src" pad.
 */
#include "video/camera_devices.h"

#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/messages.h"
#include "video/camera_gst.h"
#include "video/camera_record_branch.h"

namespace camera {
namespace {

std::string DevicePath(GstDevice* device) {
    GstStructure* props = gst_device_get_properties(device);
    // A device without properties has no path.
    if (!props) return {};
    std::string path;
    // The first key whose value starts with "/dev/" gives the path; otherwise the path stays
    // empty.
    for (const char* key : {"api.v4l2.path", "device.path", "object.path"}) {
        const char* v = gst_structure_get_string(props, key);
        if (v && std::strncmp(v, "/dev/", 5) == 0) {
            path = v;
            break;
        }
    }
    gst_structure_free(props);
    return path;
}

}  // namespace

bool TestCameraEnabled() {
    const char* v = std::getenv(kTestCameraEnv);
    // Only the exact value "1" enables it.
    return v && std::strcmp(v, "1") == 0;
}

CameraDevice TestCameraDevice() {
    CameraDevice d;
    d.id = kTestCameraId;
    d.name = "Тестовая камера";
    d.synthetic = true;
    d.formats = {
        {false, "YUY2", 640, 480, 30, 1, 16},
        {false, "YUY2", 320, 240, 30, 1, 16},
        {true, "", 640, 480, 30, 1, 24},
        {true, "", 320, 240, 30, 1, 24},
    };
    return d;
}

std::vector<CameraDevice> ListCameraDevices() {
    std::vector<CameraDevice> out;
    if (EnsureGstreamer()) {
        GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
        gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
        if (gst_device_monitor_start(monitor.get())) {
            GList* devices = gst_device_monitor_get_devices(monitor.get());
            for (GList* l = devices; l; l = l->next) {
                auto* device = GST_DEVICE(l->data);
                CameraDevice d;
                d.name = TakeGString(gst_device_get_display_name(device));
                d.path = DevicePath(device);
                CapsRef caps(gst_device_get_caps(device));
                d.formats = ExpandCameraFormats(caps.get());
                // Without a path the id is the name plus the index before insertion, so a second
                // pathless "Cam" becomes "Cam#1".
                d.id = d.path.empty() ? d.name + "#" + std::to_string(out.size()) : d.path;
                // The record holds its own reference, released when the last copy goes.
                d.device = std::shared_ptr<void>(gst_object_ref(device), gst_object_unref);
                out.push_back(std::move(d));
            }
            // Frees the list and the references it carried; each record keeps the one it took.
            g_list_free_full(devices, gst_object_unref);
            gst_device_monitor_stop(monitor.get());
        }
    }
    // Added even when GStreamer fails to start, since it comes after the monitor block.
    if (TestCameraEnabled()) out.push_back(TestCameraDevice());
    return out;
}

GstElement* CreateCameraSource(const CameraDevice& d, const CameraFormat& format,
                               platform::Status& status) {
    if (platform::Status st = EnsureGstreamer(); !st) {
        status = std::move(st);
        return nullptr;
    }
    if (!d.synthetic) {
        GstElement* e =
            d.device ? gst_device_create_element(GST_DEVICE(d.device.get()), nullptr) : nullptr;
        // A record with no device, or a device that makes no element, fails with
        // kDeviceGivesNoStream.
        if (!e) status = platform::Fail(platform::msg::kDeviceGivesNoStream);
        return e;
    }
    // A live SMPTE pattern through a colour balance (the camera's picture controls), delivered
    // as the raw format, or as JPEG encoded from it in full range, as JPEG is read.
    CameraFormat raw = format;
    if (format.jpeg) {
        raw.jpeg = false;
        // JPEG formats take I420 from the pattern and encode it afterwards.
        raw.format = "I420";
    }
    std::vector<GstElement*> chain;
    platform::Status made;
    for (const char* factory : {"videotestsrc", "videobalance", "videoconvert", "capsfilter"}) {
        // A failing factory sets `made` false and is left out of the chain, so the chain can be
        // shorter than four.
        if (GstElement* e = MakeElement(factory, made)) chain.push_back(e);
    }
    // jpegenc is added only when the four base elements were made and the range step succeeded.
    if (made && format.jpeg && AppendRangeStep({}, true, chain, made)) {
        if (GstElement* e = MakeElement("jpegenc", made)) chain.push_back(e);
    }
    if (!made) {
        // Sinking then unreffing releases elements that are still floating and in no bin.
        for (GstElement* e : chain) gst_object_unref(gst_object_ref_sink(e));
        status = platform::Fail(platform::msg::kNoTestPatternSource);
        return nullptr;
    }
    // All four base elements exist here, so the indices are fixed: 0 the pattern, 1 the balance, 3
    // the capsfilter.
    g_object_set(chain[0], "is-live", TRUE, nullptr);
    gst_util_set_object_arg(G_OBJECT(chain[0]), "pattern", "smpte");
    // The fixed name lets the balance element be found later under kTestCameraBalance.
    gst_object_set_name(GST_OBJECT(chain[1]), kTestCameraBalance);
    CapsRef rawCaps(CameraFormatCaps(raw));
    g_object_set(chain[3], "caps", rawCaps.get(), nullptr);
    GstElement* bin = gst_bin_new(nullptr);
    bool linked = true;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        gst_bin_add(GST_BIN(bin), chain[i]);
        // After the first failed link the rest are skipped, but every element still joins the bin,
        // so one unref of the bin frees them all.
        if (i > 0) linked = linked && gst_element_link(chain[i - 1], chain[i]);
    }
    GstPad* out = gst_element_get_static_pad(chain.back(), "src");
    linked = linked && gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
    gst_object_unref(out);
    if (!linked) {
        // The bin was never parented, so it is sunk before the unref drops it with its elements.
        gst_object_unref(gst_object_ref_sink(bin));
        status = platform::Fail(platform::msg::kNoTestPatternSource);
        return nullptr;
    }
    return bin;
}

}  // namespace camera
