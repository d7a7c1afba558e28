// libFuzzer target for camera frames as the program receives them: a sample of the preview
// branch (caps and a buffer, with or without the camera's own row layout) becomes a frame, then
// the work picture and the rows a grab writes. Input: width and height (2 bytes each), a format
// byte, a layout byte, the row length and plane offset the buffer claims (4 bytes each), then the
// buffer's bytes. A frame taken holds whole rows of its size; the picture and the rows made from
// it have the size and depth of the frame. After each input a few sound samples still give the
// same frame, picture and rows as they did first (sound_seeds_check.h).
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/binio.h"
#include "sound_seeds_check.h"
#include "video/camera_frame.h"
#include "video/camera_graph.h"
#include "video/camera_gst.h"

namespace {

const char* const kFormats[] = {"BGR", "RGB", "BGRx", "GRAY8", "I420"};

// Takes the sample the input describes and checks what it became; returns the frame, the work
// picture and the grab's rows as bytes, or nothing when no frame was taken.
std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t size) {
    platform::ByteReader head(std::span<const std::uint8_t>(data, size));
    const int width = head.U16() % 512;
    const int height = head.U16() % 512;
    const char* format = kFormats[head.U8() % std::size(kFormats)];
    const std::uint8_t layout = head.U8();
    const std::int32_t stride = head.I32();
    const std::uint32_t offset = head.U32();
    if (!head.Ok()) return {};

    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width",
                                        G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                        "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    // An empty buffer holds no memory at all.
    const std::size_t bytes = size - head.Offset();
    GstBuffer* buffer =
        bytes ? gst_buffer_new_memdup(data + head.Offset(), bytes) : gst_buffer_new();
    // A camera (or a converter) may hand its frames over with a row layout of its own.
    if (layout & 1) {
        gsize offsets[GST_VIDEO_MAX_PLANES] = {offset};
        gint strides[GST_VIDEO_MAX_PLANES] = {stride};
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps) && GST_VIDEO_INFO_N_PLANES(&info) == 1)
            gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE,
                                           GST_VIDEO_INFO_FORMAT(&info), width, height, 1, offsets,
                                           strides);
    }
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);

    camera::CameraFrame frame;
    frame.width = -7;
    const bool taken = camera::FrameFromSample(sample, frame);
    gst_sample_unref(sample);
    if (!taken) {
        if (frame.width != -7) std::abort();
        return {};
    }
    if (frame.width != width || frame.height != height || frame.stride != 3 * width ||
        frame.bytes.size() != static_cast<std::size_t>(frame.stride) * frame.height)
        std::abort();
    CPicture0 work;
    if (camera::FrameToWorkPicture(frame, work)) {
        if (work.nWidth != width || work.nHeight != height || work.nBpp != 24 ||
            static_cast<std::int64_t>(work.pBits.size()) != work.Stride(24) * height)
            std::abort();
    }
    const std::vector<std::uint8_t> rows = camera::FrameDibRows(frame);
    if (!rows.empty() && rows.size() != static_cast<std::size_t>((3 * width + 3) / 4 * 4) * height)
        std::abort();
    std::vector<std::uint8_t> made = frame.bytes;
    made.insert(made.end(), work.pBits.begin(), work.pBits.end());
    made.insert(made.end(), rows.begin(), rows.end());
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = camera::EnsureGstreamer().Ok();
    if (!ready) std::abort();
    static const fuzz::SoundSeedsCheck sounds(
        [](const std::vector<std::uint8_t>& bytes) { return Take(bytes.data(), bytes.size()); },
        {"camera_frame_fuzz/bgr_4x3.bin", "camera_frame_fuzz/bgr_3x2_own_layout.bin",
         "camera_frame_fuzz/bgr_5x2_padded_rows.bin"});
    Take(data, size);
    sounds();
    return 0;
}
