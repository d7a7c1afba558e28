/*
 * Decodes every frame of a file's best video stream with FFmpeg and converts each one to packed,
 * top-down BGR rows. ReferenceDecode reads the file packet by packet and sends only the chosen
 * stream's packets to the decoder. After each packet it calls Take, which drains whatever frames
 * the decoder has ready. A final null packet flushes the frames the decoder still holds. Any
 * failure returns an empty list rather than a partial one.
 */
#include "reference_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Returns false only when no conversion context can be made. A negative receive, whether the
// decoder wants more input or has reached the end, simply ends the loop.
bool Take(AVCodecContext* dec, AVFrame* frame, std::vector<ReferenceFrame>& out) {
    while (avcodec_receive_frame(dec, frame) >= 0) {
        ReferenceFrame f;
        f.width = frame->width;
        f.height = frame->height;
        f.key = frame->key_frame != 0;
        f.bgr.resize(static_cast<std::size_t>(f.width) * 3 * f.height);
        // A new context is made for each frame because the width, height and pixel format are read
        // from that frame.
        SwsContext* sws = sws_getContext(
            f.width, f.height, static_cast<AVPixelFormat>(frame->format), f.width, f.height,
            AV_PIX_FMT_BGR24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
            nullptr);
        if (!sws) return false;
        if (frame->color_range == AVCOL_RANGE_JPEG) {
            const int* c = sws_getCoefficients(SWS_CS_DEFAULT);
            // For a full-range frame, both range flags are set to 1 so its values are not treated
            // as limited range. 1 << 16 is unity contrast and saturation.
            sws_setColorspaceDetails(sws, c, 1, c, 1, 0, 1 << 16, 1 << 16);
        }
        std::uint8_t* dst[4] = {f.bgr.data(), nullptr, nullptr, nullptr};
        const int dstStride[4] = {f.width * 3, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, f.height, dst, dstStride);
        sws_freeContext(sws);
        av_frame_unref(frame);
        out.push_back(std::move(f));
    }
    return true;
}

}  // namespace

std::vector<ReferenceFrame> ReferenceDecode(const std::string& path) {
    std::vector<ReferenceFrame> out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return out;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(fmt, nullptr) >= 0
                           ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* dec = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = dec && pkt && frame &&
              avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) >= 0 &&
              avcodec_open2(dec, codec, nullptr) >= 0;
    while (ok && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream)
            ok = avcodec_send_packet(dec, pkt) >= 0 && Take(dec, frame, out);
        av_packet_unref(pkt);
    }
    // The null packet makes the decoder give up frames it was holding back, and Take collects
    // them.
    if (ok) ok = avcodec_send_packet(dec, nullptr) >= 0 && Take(dec, frame, out);
    if (!ok) out.clear();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}
