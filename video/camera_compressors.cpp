/*
 * ListCameraCompressors takes the caps of the AVI multiplexer's video sink template and keeps each
 * video encoder factory that can produce any of them, sorted by long name. CompressorsRecording
 * runs a short test recording for each compressor across a pool of threads. It stores the list of
 * those that succeed in a process-wide map under gTrialMutex. The map key is the format plus the
 * factory list. KnownCompressorsRecording only reads that map.
 */
#include "video/camera_compressors.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/processors.h"
#include "video/camera_gst.h"
#include "video/camera_pattern_recording.h"
#include "video/camera_record_branch.h"

namespace camera {

std::vector<CameraCompressor> ListCameraCompressors() {
    std::vector<CameraCompressor> out;
    if (!EnsureGstreamer()) return out;
    GstRef<GstElementFactory> mux(gst_element_factory_find("avimux"));
    if (!mux) return out;
    CapsRef muxCaps;
    for (const GList* l = gst_element_factory_get_static_pad_templates(mux.get()); l; l = l->next) {
        auto* t = static_cast<GstStaticPadTemplate*>(l->data);
        // If several video sink templates match, the last one seen is used.
        if (t->direction == GST_PAD_SINK && g_str_has_prefix(t->name_template, "video"))
            muxCaps.reset(gst_static_pad_template_get_caps(t));
    }
    // Without the multiplexer or its video caps the list is empty.
    if (!muxCaps) return out;
    GList* encoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_VIDEO_ENCODER,
                                                            GST_RANK_NONE);
    for (GList* l = encoders; l; l = l->next) {
        auto* f = GST_ELEMENT_FACTORY(l->data);
        if (!gst_element_factory_can_src_any_caps(f, muxCaps.get())) continue;
        const char* name = gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_LONGNAME);
        // A factory with no long name is shown by its factory name.
        out.push_back({name ? name : GST_OBJECT_NAME(f), GST_OBJECT_NAME(f)});
    }
    gst_plugin_feature_list_free(encoders);
    // std::sort is not stable, so entries with equal names keep no set order.
    std::sort(out.begin(), out.end(),
              [](const CameraCompressor& a, const CameraCompressor& b) { return a.name < b.name; });
    return out;
}

namespace {

// Answers of earlier trials, by format and the list tried.
using TrialKey = std::tuple<int, int, int, int, bool, std::vector<std::string>>;

TrialKey KeyOf(const std::vector<CameraCompressor>& all, const CompressorTrialFormat& f) {
    std::vector<std::string> factories;
    for (const CameraCompressor& c : all) factories.push_back(c.factory);
    // The factories are in the caller's order, so the same set in another order is a separate
    // entry.
    return {f.width, f.height, f.rateNum, f.rateDen, f.fullRange, std::move(factories)};
}

std::mutex gTrialMutex;
std::map<TrialKey, std::vector<CameraCompressor>>& TrialAnswers() {
    // Allocated and never destroyed, so the map stays usable during static destruction at exit.
    static auto* answers = new std::map<TrialKey, std::vector<CameraCompressor>>;
    return *answers;
}

bool Records(const CameraCompressor& c, const CompressorTrialFormat& format) {
    PatternRecording r;
    r.path = "/dev/null";
    r.encoder = c.factory;
    r.width = format.width;
    r.height = format.height;
    r.rateNum = format.rateNum;
    r.rateDen = format.rateDen;
    // A few frames: an inter compressor codes a key frame and frames after it.
    r.frames = 3;
    // Full-range formats are tried with a full-range source using JPEG colorimetry.
    if (format.fullRange) r.source = {true, kJpegColorimetry};
    r.timeoutMs = kCompressorTrialMs;
    // A trial counts as passed when the returned status is true.
    return static_cast<bool>(RecordTestPattern(r));
}

}  // namespace

bool KnownCompressorsRecording(const std::vector<CameraCompressor>& all,
                               const CompressorTrialFormat& format,
                               std::vector<CameraCompressor>& out) {
    std::lock_guard lock(gTrialMutex);
    const auto it = TrialAnswers().find(KeyOf(all, format));
    if (it == TrialAnswers().end()) return false;
    out = it->second;
    return true;
}

std::vector<CameraCompressor> CompressorsRecording(const std::vector<CameraCompressor>& all,
                                                   const CompressorTrialFormat& format) {
    std::vector<CameraCompressor> out;
    // A cached answer returns at once; an empty `all` returns an empty list and nothing is cached.
    if (KnownCompressorsRecording(all, format, out) || all.empty()) return out;
    // A vector of char rather than vector<bool> gives each thread its own bytes to write.
    std::vector<char> records(all.size(), 0);
    std::atomic<std::size_t> next{0};
    auto trials = [&] {
        // Each pass claims the next index atomically, so each compressor is tried exactly once
        // whichever thread runs it.
        for (std::size_t i; (i = next++) < all.size();) records[i] = Records(all[i], format);
    };
    // With 8 processors and 3 compressors this gives 3 threads: two in the pool plus the calling
    // thread.
    const int threads = std::clamp(platform::UsableProcessors(), 1, static_cast<int>(all.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(trials);
    trials();
    for (std::thread& t : pool) t.join();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (records[i]) out.push_back(all[i]);
    // The lock covers only the store. Two concurrent calls for the same key can both run trials,
    // and the last write wins.
    std::lock_guard lock(gTrialMutex);
    TrialAnswers()[KeyOf(all, format)] = out;
    return out;
}

}  // namespace camera
