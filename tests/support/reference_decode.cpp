/*
 * Decodes a video file's best video stream with FFmpeg on one thread and turns each picture into
 * packed top-down BGR rows through swscale. ReferenceDecode reads packets in file order and feeds
 * those of the chosen stream to the decoder. It drains every picture ready after each packet and
 * again after the final flush, and hands each picture to Convert. ReferenceFrames then places the
 * decoded pictures on a grid of stream ticks counted from the first timestamp.
 */
#include "support/reference_decode.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testing_video {

namespace {

// The picture as BGR rows of width x 3 bytes.
bool Convert(const AVFrame* f, ReferenceConversion conversion, ReferenceFrame& out) {
    out.width = f->width;
    out.height = f->height;
    // swscale takes the range apart from the format.
    bool full = f->color_range == AVCOL_RANGE_JPEG;
    auto src = static_cast<AVPixelFormat>(f->format);
    // The J formats imply full range, so each becomes its plain counterpart with full set. A frame
    // tagged either way then converts alike.
    if (src == AV_PIX_FMT_YUVJ420P) src = AV_PIX_FMT_YUV420P, full = true;
    if (src == AV_PIX_FMT_YUVJ422P) src = AV_PIX_FMT_YUV422P, full = true;
    if (src == AV_PIX_FMT_YUVJ444P) src = AV_PIX_FMT_YUV444P, full = true;
    // The tool flavour uses plain bicubic; the exact flavour adds accurate rounding and full
    // horizontal chroma interpolation.
    const int flags = conversion == ReferenceConversion::kFfmpegTool
                          ? SWS_BICUBIC
                          : SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
    SwsContext* c = sws_getContext(f->width, f->height, src, f->width, f->height, AV_PIX_FMT_BGR24,
                                   flags, nullptr, nullptr, nullptr);
    if (!c) return false;
    const int* co = sws_getCoefficients(SWS_CS_DEFAULT);
    // The source range follows the frame and the output is full range. Brightness 0 with contrast
    // and saturation of 1 in 16.16 fixed point leaves the levels unchanged.
    sws_setColorspaceDetails(c, co, full ? 1 : 0, co, 1, 0, 1 << 16, 1 << 16);
    // Rows with room to spare, as the ffmpeg tool's frames have.
    const int row = f->width * 3;
    // The stride is rounded up to 64 bytes and then 64 more are added. For width 100, row 300
    // rounds to 320, giving 384; for width 320, row 960 stays 960, giving 1024.
    const int roomy = (row + 63) / 64 * 64 + 64;
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(roomy) * f->height);
    std::uint8_t* dst[4] = {wide.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {roomy, 0, 0, 0};
    sws_scale(c, f->data, f->linesize, 0, f->height, dst, dstStride);
    sws_freeContext(c);
    // Copies only the width x 3 bytes of each padded row, so out.bgr ends up packed with no
    // padding.
    out.bgr.resize(static_cast<std::size_t>(row) * f->height);
    for (int y = 0; y < f->height; ++y)
        std::copy_n(&wide[static_cast<std::size_t>(y) * roomy], row,
                    &out.bgr[static_cast<std::size_t>(y) * row]);
    return true;
}

}  // namespace

std::vector<ReferenceFrame> ReferenceDecode(const std::string& path, ReferenceConversion conversion,
                                            bool goOn) {
    std::vector<ReferenceFrame> out;
    AVFormatContext* fmt = nullptr;
    // A file that cannot be opened gives an empty result.
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return out;
    const AVCodec* codec = nullptr;
    // Stream info has to be read before a best video stream can be chosen. If that read fails,
    // stream stays -1 and no decoder is allocated.
    const int stream = avformat_find_stream_info(fmt, nullptr) >= 0
                           ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* dec = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Any failed allocation or setup leaves ok false. That skips the read loop and the flush, and
    // the frees at the end release whatever was made.
    bool ok = dec && pkt && frame &&
              avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) >= 0;
    if (ok) {
        dec->thread_count = 1;
        ok = avcodec_open2(dec, codec, nullptr) >= 0;
    }
    const auto take = [&] {
        // Takes pictures until the decoder asks for more input or reports the end. A picture that
        // fails to convert fails the whole decode.
        while (avcodec_receive_frame(dec, frame) >= 0) {
            ReferenceFrame f;
            f.key = frame->key_frame != 0;
            f.timed = frame->best_effort_timestamp != AV_NOPTS_VALUE;
            f.ts = frame->best_effort_timestamp;
            if (!Convert(frame, conversion, f)) return false;
            av_frame_unref(frame);
            out.push_back(std::move(f));
        }
        return true;
    };
    while (ok && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream)
            ok = (avcodec_send_packet(dec, pkt) >= 0 || goOn) && take();
        av_packet_unref(pkt);
    }
    // Sending nullptr puts the decoder into draining, so pictures it held back come out before its
    // end.
    if (ok) ok = avcodec_send_packet(dec, nullptr) >= 0 && take();
    // One failure anywhere discards every picture decoded so far, so the result is all or nothing.
    if (!ok) out.clear();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

std::vector<std::vector<std::uint8_t>> ReferenceFrames(const std::string& path, int& width,
                                                       int& height) {
    std::vector<std::vector<std::uint8_t>> slots;
    std::vector<bool> filled;
    std::int64_t first = 0;
    bool started = false;
    for (ReferenceFrame& f : ReferenceDecode(path, ReferenceConversion::kFfmpegTool)) {
        const auto before = static_cast<std::int64_t>(slots.size()) - 1;
        // The first timed picture fixes the tick of slot 0, counting untimed pictures before it.
        // Two untimed pictures and then ts 50 give first = 48, and that picture goes to slot 2.
        if (f.timed && !started) first = f.ts - (before + 1), started = true;
        // An untimed picture goes into the slot after the last one. A repeated timestamp
        // overwrites its slot, so the later picture wins.
        const auto slot = static_cast<std::size_t>(f.timed ? f.ts - first : before + 1);
        // The size reported is that of the last picture placed.
        width = f.width;
        height = f.height;
        if (slots.size() <= slot) {
            slots.resize(slot + 1);
            filled.resize(slot + 1);
        }
        slots[slot] = std::move(f.bgr);
        filled[slot] = true;
    }
    // A slot without a picture shows the one before.
    for (std::size_t k = 1; k < slots.size(); ++k)
        if (!filled[k]) slots[k] = slots[k - 1];
    return slots;
}

}  // namespace testing_video
