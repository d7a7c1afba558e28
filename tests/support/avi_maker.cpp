/*
 * Builds the colour-coded test frames and AVI files in two ways. FramePicture draws frame k
 * top-down; FrameRows flips it into the bottom-up, padded layout that FrameBmp, WriteCodedAvi and
 * the program's AviFileWriter take, and ReadFrameCode reads k back from such rows. MakeTestAvi
 * instead converts FramePicture through swscale, encodes it with libavcodec and writes it with
 * libavformat's AVI muxer, optionally with a silent audio stream, skipped slots, no trailer or a
 * file cut at its index. PatchAviField and CutAtIndex alter finished files for the damaged-file
 * cases.
 */
#include "support/avi_maker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dib.h"
#include "support/bmp_builder.h"
#include "video/file/avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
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
                // Pixels are stored blue, green, red, so this is pure red.
                p[0] = 0, p[1] = 0, p[2] = 255;
            } else {
                // The stripe of column x: with width 64, x 0..7 is bit 0 and x 56..63 is bit 7.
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
    // Block row height/3 is picture row height-1-height/3, among the stripes: height 48 gives
    // block row 16, picture row 31.
    const std::uint8_t* bottomRow = rows + stride * (height / 3);
    int k = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The middle of stripe bit: width 64 gives x = 4, 12, ..., 60.
        const int x = (2 * bit + 1) * width / 16;
        const std::uint8_t* p = bottomRow + x * 3;
        if (p[2] > 180 && p[1] < 80) return -1;  // red below: rows upside down
        // Green decides the bit: white stripes have it near 255 and black ones near 0, and the
        // loose thresholds accept values that lossy coding has moved.
        if (p[1] > 127) k |= 1 << bit;
    }
    return k;
}

std::vector<std::uint8_t> FrameRows(int k, int width, int height) {
    const std::int64_t stride = platform::DibStride(24, width);
    const std::vector<std::uint8_t> top = FramePicture(k, width, height);
    // Zero-filled so the padding after each row's width * 3 bytes stays zero.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    // Block row y takes picture row height-1-y, so the first block row is the picture's bottom.
    for (int y = 0; y < height; ++y)
        std::copy_n(&top[static_cast<std::size_t>(height - 1 - y) * width * 3], width * 3,
                    &rows[static_cast<std::size_t>(y * stride)]);
    return rows;
}

std::vector<std::uint8_t> FrameBmp(int k, int width, int height) {
    testing_support::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    return testing_support::BmpWithRows(spec, FrameRows(k, width, height));
}

platform::Status WriteProgramAvi(const std::string& path, int width, int height, int fps,
                                 int frames,
                                 const std::function<std::vector<std::uint8_t>(int k)>& rows,
                                 const std::string& encoder) {
    platform::Status status;
    auto w = AviFileWriter::Create(path, width, height, fps, encoder, status);
    // On failure Create has filled status with the reason.
    if (!w) return status;
    for (int k = 0; k < frames; ++k) {
        // The vector from rows(k) lives to the end of this statement, so WriteFrame reads valid
        // bytes; k is also the frame number.
        status = w->WriteFrame(rows(k).data(), k);
        // The first failing frame ends the run, and Finish is not called.
        if (!status) return status;
    }
    return w->Finish();
}

bool WriteCodedAvi(const std::string& path, int frames, int fps, int width, int height,
                   const std::string& encoder) {
    return WriteProgramAvi(
               path, width, height, fps, frames, [&](int k) { return FrameRows(k, width, height); },
               encoder)
        .Ok();
}

std::vector<std::uint8_t> BlueStepRows(int k, int step, int width, int height) {
    std::vector<std::uint8_t> rows(
        static_cast<std::size_t>(platform::DibStride(24, width) * height));
    // Steps through every third byte from the start; step * k wraps in the cast, so step 10 with k
    // 30 gives 300 - 256 = 44.
    for (std::size_t i = 0; i < rows.size(); i += 3) rows[i] = static_cast<std::uint8_t>(step * k);
    return rows;
}

int PatchAviField(std::vector<std::uint8_t>& bytes, const char* fourcc, std::size_t offset,
                  std::uint32_t value) {
    int patched = 0;
    // Scans every byte position rather than walking chunks, so the four letters also match inside
    // chunk data; the bound keeps all four written bytes inside the buffer. The field lies past
    // the 4-byte id and 4-byte size: with "avih" and offset 16 it is the field ProbeAvi reads as
    // totalFrames.
    for (std::size_t i = 0; i + 8 + offset + 4 <= bytes.size(); ++i) {
        if (!std::equal(fourcc, fourcc + 4, bytes.begin() + static_cast<std::ptrdiff_t>(i)))
            continue;
        for (int b = 0; b < 4; ++b) bytes[i + 8 + offset + b] = (value >> (8 * b)) & 0xff;
        ++patched;
    }
    return patched;
}

bool CutAtIndex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind takes the last "idx1", so an earlier match in the data does not set the cut; no match,
    // or a file that could not be read, gives false.
    const std::size_t at = bytes.rfind("idx1");
    if (at == std::string::npos) return false;
    std::error_code ec;
    std::filesystem::resize_file(path, at, ec);
    return !ec;
}

bool MakeTestAvi(const std::string& path, const AviSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.encoder.c_str());
    if (!codec) return false;
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    AVStream* audio = nullptr;
    // Created first, the audio stream takes index 0 and the video stream index 1.
    if (spec.audioFirst) {
        audio = avformat_new_stream(fmt, nullptr);
        audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        audio->codecpar->sample_rate = 8000;
        av_channel_layout_default(&audio->codecpar->ch_layout, 1);
        audio->codecpar->bits_per_coded_sample = 16;
        audio->codecpar->block_align = 2;
        // 8000 Hz mono 16-bit PCM: two bytes per sample, 128000 bits a second.
        audio->codecpar->bit_rate = 8000 * 16;
        audio->time_base = AVRational{1, 8000};
    }
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    const bool raw = codec->id == AV_CODEC_ID_RAWVIDEO;
    const bool mjpeg = codec->id == AV_CODEC_ID_MJPEG;
    enc->width = spec.width;
    enc->height = spec.height;
    enc->time_base = AVRational{1, spec.fps};
    enc->framerate = AVRational{spec.fps, 1};
    // BGR24 for rawvideo, the layout FramePicture produces; yuvj420p for MJPEG; yuv420p for the
    // other encoders.
    enc->pix_fmt = raw ? AV_PIX_FMT_BGR24 : mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    // An unknown name gives AV_PIX_FMT_NONE, which the check below turns into failure.
    if (!spec.pixFmt.empty()) enc->pix_fmt = av_get_pix_fmt(spec.pixFmt.c_str());
    // The JPEG formats hold the full range of values.
    const bool fullRange = spec.pixFmt.empty() ? mjpeg : spec.pixFmt.rfind("yuvj", 0) == 0;
    if (fullRange) enc->color_range = AVCOL_RANGE_JPEG;
    if (mjpeg) enc->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    enc->gop_size = spec.gop;
    enc->max_b_frames = spec.bFrames;
    // A narrow quantiser range keeps lossy frames close to their source pictures.
    enc->qmin = 2;
    enc->qmax = 4;
    // libvpx asks for its quality level within those bounds.
    if (codec->id == AV_CODEC_ID_VP8) av_opt_set(enc->priv_data, "crf", "4", 0);
    enc->thread_count = 1;
    // From here each step runs only while ok holds, yet control always reaches the cleanup at the
    // end, so a failure still frees everything.
    bool ok = enc->pix_fmt != AV_PIX_FMT_NONE && avcodec_open2(enc, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    // Writing the header may replace the stream's time base, which is why drain rescales packets
    // from the encoder's 1/fps.
    st->time_base = enc->time_base;
    if (ok) ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok) ok = avformat_write_header(fmt, nullptr) >= 0;

    AVPixelFormat plain = enc->pix_fmt;
    switch (plain) {  // swscale takes the range apart from the format
        case AV_PIX_FMT_YUVJ420P:
            plain = AV_PIX_FMT_YUV420P;
            break;
        case AV_PIX_FMT_YUVJ422P:
            plain = AV_PIX_FMT_YUV422P;
            break;
        case AV_PIX_FMT_YUVJ444P:
            plain = AV_PIX_FMT_YUV444P;
            break;
        default:
            break;
    }
    // The source is FramePicture's BGR24 at the same size, so point sampling only converts colour.
    SwsContext* sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width,
                                     spec.height, plain, SWS_POINT, nullptr, nullptr, nullptr);
    if (fullRange) {
        const int* c = sws_getCoefficients(SWS_CS_DEFAULT);
        // The two 1 arguments mark source and destination as full range; brightness 0 with
        // contrast and saturation 1 << 16 (1.0 in 16.16 fixed point) leave values otherwise
        // unchanged.
        sws_setColorspaceDetails(sws, c, 1, c, 1, 0, 1 << 16, 1 << 16);
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    // Hands every packet the encoder has ready to the muxer, stopping at the first write failure.
    auto drain = [&]() {
        while (ok && avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            ok = av_interleaved_write_frame(fmt, pkt) >= 0;
        }
    };
    std::int64_t samples = 0;
    for (int k = 0; ok && k < spec.frames; ++k) {
        if (audio) {  // the sound of one frame's time, silent, ahead of its picture
            // At 25 fps n is 320 samples, a 640-byte packet; pts counts samples from the start.
            const int n = 8000 / spec.fps;
            AVPacket* a = av_packet_alloc();
            ok = a && av_new_packet(a, n * 2) >= 0;
            if (ok) {
                std::fill_n(a->data, n * 2, std::uint8_t{0});
                a->stream_index = audio->index;
                a->pts = a->dts = av_rescale_q(samples, AVRational{1, 8000}, audio->time_base);
                a->duration = n;
                ok = av_interleaved_write_frame(fmt, a) >= 0;
            }
            av_packet_free(&a);
            samples += n;
        }
        // The sound for a dropped slot is already written above; only its picture is skipped, so
        // the next frame's pts jumps past k.
        if (std::find(spec.dropped.begin(), spec.dropped.end(), k) != spec.dropped.end()) continue;
        // A fresh buffer per frame, so a previous frame the encoder may still reference is never
        // overwritten.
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
        // FramePicture's rows are unpadded, width * 3 bytes apart.
        const int srcStride[4] = {spec.width * 3, 0, 0, 0};
        sws_scale(sws, src, srcStride, 0, spec.height, frame->data, frame->linesize);
        frame->pts = k;
        ok = avcodec_send_frame(enc, frame) >= 0;
        drain();
    }
    // A null frame flushes frames the encoder still holds, such as those kept for B-frames.
    if (ok) ok = avcodec_send_frame(enc, nullptr) >= 0;
    drain();
    if (ok && spec.finalise) ok = av_write_trailer(fmt) >= 0;
    if (fmt->pb) avio_flush(fmt->pb);
    avio_closep(&fmt->pb);
    // Cut only after the file is flushed and closed, since CutAtIndex reads and resizes it on
    // disk.
    if (ok && spec.cutAtIndex) ok = CutAtIndex(path);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&enc);
    avformat_free_context(fmt);
    return ok;
}

}  // namespace testing_video
