/*
 * Makes test video and bitmap files whose pictures carry a frame number that can be read back.
 * FramePicture draws a red band over the top quarter and eight black or white bands for the low
 * eight bits of k. FrameRows and FrameBmp turn that picture into bottom-up DIB rows and a BMP
 * file. ReadFrameCode reads the number back from such rows. MakeTestAvi encodes the pictures with
 * a named FFmpeg encoder into an AVI, optionally leaving out the trailer.
 */
#include "video/avi_maker.h"

#include <algorithm>

#include "platform/binio.h"
#include "platform/dib.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testing_video {

std::vector<std::uint8_t> FramePicture(int k, int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    const int markerRows = height / 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (y < markerRows) {
                p[0] = 0, p[1] = 0, p[2] = 255;
            } else {
                // Each of the eight equal bands shows one bit, lowest on the left. At width 320, x
                // = 100 falls in band 2, and k = 5 makes bands 0 and 2 white.
                const int bit = x * 8 / width;
                const std::uint8_t v = (k >> bit) & 1 ? 255 : 0;
                p[0] = p[1] = p[2] = v;
            }
        }
    }
    return rgb;
}

int ReadFrameCode(const std::uint8_t* rows, std::int64_t stride, int width, int height) {
    // Bottom-up: the top row of the picture is the last row of the block.
    const std::uint8_t* top = rows + stride * (height - 1 - height / 8) + (width / 2) * 3;
    if (!(top[2] > 180 && top[1] < 80 && top[0] < 80)) return -1;
    // Block row height/3 from the bottom is picture row height - 1 - height/3, which lies in the
    // bands. For height 240 that is picture row 159.
    const std::uint8_t* bottomRow = rows + stride * (height / 3);
    int k = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The centre of band bit. At width 320, bit 0 is sampled at x = 20 and bit 7 at x = 300.
        const int x = (2 * bit + 1) * width / 16;
        const std::uint8_t* p = bottomRow + x * 3;
        if (p[2] > 180 && p[1] < 80) return -1;  // red below: rows upside down
        // Green above mid-level reads as a white band, giving a code from 0 to 255.
        if (p[1] > 127) k |= 1 << bit;
    }
    return k;
}

std::vector<std::uint8_t> FrameRows(int k, int width, int height) {
    const std::int64_t stride = platform::DibStride(24, width);
    const std::vector<std::uint8_t> top = FramePicture(k, width, height);
    // Starts zeroed, so the padding at the end of each DIB row stays 0.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(&top[static_cast<std::size_t>(height - 1 - y) * width * 3], width * 3,
                    &rows[static_cast<std::size_t>(y * stride)]);
    return rows;
}

std::vector<std::uint8_t> FrameBmp(int k, int width, int height) {
    const std::vector<std::uint8_t> rows = FrameRows(k, width, height);
    platform::ByteWriter w;
    w.U8('B');
    w.U8('M');
    // The 14-byte file header and 40-byte info header put the pixels at offset 54, and the file
    // size is that plus the rows.
    w.U32(static_cast<std::uint32_t>(54 + rows.size()));
    w.U32(0);
    w.U32(54);
    w.U32(40);
    w.I32(width);
    // A positive height marks the rows as bottom-up, matching FrameRows.
    w.I32(height);
    w.U16(1);
    w.U16(24);
    // Compression 0 means uncompressed RGB. It is followed by the image size, 2835 pixels per
    // metre each way, and no palette counts.
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(rows.size()));
    w.I32(2835);
    w.I32(2835);
    w.U32(0);
    w.U32(0);
    std::vector<std::uint8_t> out(w.Data().begin(), w.Data().end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

bool MakeTestAvi(const std::string& path, const AviSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.encoder.c_str());
    if (!codec) return false;
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    const bool raw = codec->id == AV_CODEC_ID_RAWVIDEO;
    const bool mjpeg = codec->id == AV_CODEC_ID_MJPEG;
    enc->width = spec.width;
    enc->height = spec.height;
    enc->time_base = AVRational{1, spec.fps};
    enc->framerate = AVRational{spec.fps, 1};
    // Raw video keeps BGR24. MJPEG takes the full-range J format and is marked full range, and
    // every other encoder gets limited-range YUV420P.
    enc->pix_fmt = raw ? AV_PIX_FMT_BGR24 : mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    if (mjpeg) enc->color_range = AVCOL_RANGE_JPEG;
    enc->gop_size = spec.gop;
    enc->max_b_frames = spec.bFrames;
    // Keeps the quantiser between 2 and 4, so the encoded bands stay far enough from mid-level to
    // read back.
    enc->qmin = 2;
    enc->qmax = 4;
    enc->thread_count = 1;
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    // The muxer may change the stream's time base when the header is written, so drain rescales
    // each packet to it afterwards.
    st->time_base = enc->time_base;
    if (ok) ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok) ok = avformat_write_header(fmt, nullptr) >= 0;

    // Point sampling converts the BGR picture. For MJPEG the output is YUV420P laid out like
    // YUVJ420P, with the range set to full below.
    SwsContext* sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width,
                                     spec.height, raw ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    if (mjpeg) {
        const int* c = sws_getCoefficients(SWS_CS_DEFAULT);
        // Both ranges are set to full so the planes suit the full-range format the MJPEG encoder
        // was given.
        sws_setColorspaceDetails(sws, c, 1, c, 1, 0, 1 << 16, 1 << 16);
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&]() {
        // Moves every packet the encoder has ready into the file, stopping at the first write
        // failure.
        while (ok && avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            ok = av_interleaved_write_frame(fmt, pkt) >= 0;
        }
    };
    for (int k = 0; ok && k < spec.frames; ++k) {
        av_frame_unref(frame);
        frame->format = enc->pix_fmt;
        frame->width = spec.width;
        frame->height = spec.height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            ok = false;
            break;
        }
        const std::vector<std::uint8_t> rgb = FramePicture(k, spec.width, spec.height);
        const std::uint8_t* src[4] = {rgb.data(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {spec.width * 3, 0, 0, 0};
        sws_scale(sws, src, srcStride, 0, spec.height, frame->data, frame->linesize);
        // Frame k gets pts k in units of 1/fps.
        frame->pts = k;
        ok = avcodec_send_frame(enc, frame) >= 0;
        drain();
    }
    // The flush lets an encoder with B-frames give up the packets it is holding.
    if (ok) ok = avcodec_send_frame(enc, nullptr) >= 0;
    drain();
    // Without finalise, the trailer is never written, leaving a file cut short.
    if (ok && spec.finalise) ok = av_write_trailer(fmt) >= 0;
    if (fmt->pb) avio_flush(fmt->pb);
    // The file is closed even after a failure, so a partial file may remain at the path.
    avio_closep(&fmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&enc);
    avformat_free_context(fmt);
    return ok;
}

}  // namespace testing_video
