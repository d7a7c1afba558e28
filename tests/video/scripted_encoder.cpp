/*
 * Builds a GStreamer bin that passes frames through a gate and then jpegenc, and registers it once
 * per process. Making the bin makes its gate. The gate's init copies the script last given to
 * SetScript and records its state as the last one made, so a test sets the script before the
 * element is created. The gate hands each buffer on unchanged, but its per-buffer hook can wait,
 * hold the frame until the element drops from PAUSED to READY, or post an encoding error. It
 * counts each frame it lets through.
 */
#include "scripted_encoder.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace scripted_encoder {
namespace {

// The gate's state, shared with the test: the frames it handed on, and a wake-up for a gate
// that waits (a delay, or a stall until the element is taken down).
struct GateState {
    Script script;
    // Atomic because the streaming thread increments it while FramesHandedOn reads it from the
    // test's thread.
    std::atomic<int> handedOn{0};
    std::mutex mutex;
    std::condition_variable wake;
    // Set under mutex when the element goes down, and ends every wait in GateFrame.
    bool down = false;
};

std::mutex gScriptMutex;
Script gScript;
// Shares ownership with the gate, so FramesHandedOn can still read the count after that element is
// finalized.
std::shared_ptr<GateState> gLast;

struct Gate {
    GstBaseTransform parent;
    // Held on the heap because GObject allocates the instance without running C++ constructors, so
    // a shared_ptr member would never be constructed. Init news it and finalize deletes it.
    std::shared_ptr<GateState>* state;
};
struct GateClass {
    GstBaseTransformClass parent;
};

G_DEFINE_TYPE(Gate, varnel_gate, GST_TYPE_BASE_TRANSFORM)

GateState& StateOf(gpointer gate) {
    return **reinterpret_cast<Gate*>(gate)->state;
}

GstFlowReturn GateFrame(GstBaseTransform* trans, GstBuffer*) {
    GateState& s = StateOf(trans);
    const int n = s.handedOn.load();
    // With failAfter 3, frames 0 to 2 pass and every later one posts the error and stops the flow.
    // This check runs before the stall check.
    if (s.script.failAfter >= 0 && n >= s.script.failAfter) {
        GST_ELEMENT_ERROR(trans, STREAM, ENCODE, ("scripted failure"), (nullptr));
        return GST_FLOW_ERROR;
    }
    std::unique_lock lock(s.mutex);
    if (s.script.stallAfter >= 0 && n >= s.script.stallAfter) {
        // A hung compressor: nothing moves until the element is taken down (a minute at most,
        // so a broken test cannot hang).
        s.wake.wait_for(lock, std::chrono::minutes(1), [&s] { return s.down; });
        // The held frame is never counted, whether the wait ended because the element went down or
        // because of the timeout.
        return GST_FLOW_FLUSHING;
    }
    if (s.script.delayMs > 0)
        s.wake.wait_for(lock, std::chrono::milliseconds(s.script.delayMs), [&s] { return s.down; });
    s.handedOn.fetch_add(1);
    return GST_FLOW_OK;
}

GstStateChangeReturn GateChangeState(GstElement* element, GstStateChange transition) {
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        GateState& s = StateOf(element);
        std::lock_guard lock(s.mutex);
        // Done before the parent class's change, which deactivates the pads and would otherwise
        // wait on a streaming thread still held in GateFrame.
        s.down = true;
        s.wake.notify_all();
    }
    return GST_ELEMENT_CLASS(varnel_gate_parent_class)->change_state(element, transition);
}

void GateFinalize(GObject* object) {
    delete reinterpret_cast<Gate*>(object)->state;
    G_OBJECT_CLASS(varnel_gate_parent_class)->finalize(object);
}

void varnel_gate_class_init(GateClass* klass) {
    static GstStaticPadTemplate sink =
        GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
    static GstStaticPadTemplate src =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &sink);
    gst_element_class_add_static_pad_template(element, &src);
    gst_element_class_set_static_metadata(element, "Varnel test gate", "Filter",
                                          "Delays, holds or fails frames", "Varnel");
    element->change_state = GateChangeState;
    G_OBJECT_CLASS(klass)->finalize = GateFinalize;
    GST_BASE_TRANSFORM_CLASS(klass)->transform_ip = GateFrame;
}

void varnel_gate_init(Gate* gate) {
    auto state = std::make_shared<GateState>();
    {
        std::lock_guard lock(gScriptMutex);
        state->script = gScript;
        gLast = state;
    }
    gate->state = new std::shared_ptr<GateState>(state);
    // Passthrough in place means buffers reach jpegenc unchanged, yet transform_ip still runs on
    // each one, which is where the script acts.
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(gate), TRUE);
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(gate), TRUE);
}

// The compressor: gate ! jpegenc, behind ghost pads.
struct ScriptedEncoder {
    GstBin parent;
};
struct ScriptedEncoderClass {
    GstBinClass parent;
};

G_DEFINE_TYPE(ScriptedEncoder, varnel_scripted_encoder, GST_TYPE_BIN)

void varnel_scripted_encoder_class_init(ScriptedEncoderClass* klass) {
    static GstStaticPadTemplate sink = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                                               GST_STATIC_CAPS("video/x-raw"));
    static GstStaticPadTemplate src =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("image/jpeg"));
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &sink);
    gst_element_class_add_static_pad_template(element, &src);
    gst_element_class_set_static_metadata(element, kName, "Codec/Encoder/Video",
                                          "JPEG behind a scripted gate", "Varnel");
}

void varnel_scripted_encoder_init(ScriptedEncoder* self) {
    // Created here, so each new bin's gate takes the script current at the moment the bin is made.
    GstElement* gate = GST_ELEMENT(g_object_new(varnel_gate_get_type(), nullptr));
    GstElement* jpeg = gst_element_factory_make("jpegenc", nullptr);
    gst_bin_add_many(GST_BIN(self), gate, jpeg, nullptr);
    gst_element_link(gate, jpeg);
    GstPad* in = gst_element_get_static_pad(gate, "sink");
    GstPad* out = gst_element_get_static_pad(jpeg, "src");
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("sink", in));
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("src", out));
    gst_object_unref(in);
    gst_object_unref(out);
}

}  // namespace

bool Register() {
    // A function-local static, so init and registration run once even if several threads call
    // this. A null plugin registers the factory for this process only.
    static const bool registered =
        gst_init_check(nullptr, nullptr, nullptr) &&
        gst_element_register(nullptr, kFactory, GST_RANK_NONE, varnel_scripted_encoder_get_type());
    return registered;
}

void SetScript(const Script& script) {
    std::lock_guard lock(gScriptMutex);
    gScript = script;
}

int FramesHandedOn() {
    std::lock_guard lock(gScriptMutex);
    // Returns 0 before any element has been made.
    return gLast ? gLast->handedOn.load() : 0;
}

}  // namespace scripted_encoder
