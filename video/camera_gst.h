#pragma once
// GStreamer for the camera: initialised once per process, and owning handles for its reference-
// counted objects. Used only inside the camera's graph modules (no Qt here).

#include <gst/gst.h>

#include <memory>
#include <string>

#include "platform/status.h"

namespace camera {

// Initialises GStreamer on first use; a failure (with the reason) when it cannot start.
platform::Status EnsureGstreamer();

struct GstObjectUnref {
    void operator()(gpointer p) const {
        if (p) gst_object_unref(p);
    }
};
struct GstCapsUnref {
    void operator()(GstCaps* p) const {
        if (p) gst_caps_unref(p);
    }
};
struct GstSampleUnref {
    void operator()(GstSample* p) const {
        if (p) gst_sample_unref(p);
    }
};
struct GstMessageUnref {
    void operator()(GstMessage* p) const {
        if (p) gst_message_unref(p);
    }
};

template <class T>
using GstRef = std::unique_ptr<T, GstObjectUnref>;
using CapsRef = std::unique_ptr<GstCaps, GstCapsUnref>;
using SampleRef = std::unique_ptr<GstSample, GstSampleUnref>;
using MessageRef = std::unique_ptr<GstMessage, GstMessageUnref>;

// An element of the factory (a floating reference), or null with the reason in status.
GstElement* MakeElement(const char* factory, platform::Status& status);

// The operator's wording of an error message, by its domain and code (the library's own texts
// are English).
std::string GstErrorText(GstMessage* msg);

// A GLib string freed with g_free, as std::string ("" for null).
std::string TakeGString(gchar* s);

}  // namespace camera
