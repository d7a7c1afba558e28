#include "video/file/avi_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "platform/binio.h"
#include "platform/dib.h"
#include "platform/error_text.h"
#include "platform/messages.h"
#include "platform/processors.h"
#include "video/file/avi_image_size.h"
#include "video/file/avi_writer_jpeg.h"
#include "video/file/avi_writer_thread.h"
#include "video/file/ffmpeg_util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

struct AviFileWriter::Impl {
    std::string path;
    std::string temp;
    std::int32_t width = 0, height = 0, fps = 1;
    int threads = 0;
    std::int64_t stride = 0;
    AVFormatContext* fmt = nullptr;
    AVStream* st = nullptr;
    AVCodecContext* enc = nullptr;  // null: uncompressed
    SwsContext* sws = nullptr;
    // Two frames in turn: one is converted while the encoder thread encodes the other.
    AVFrame* frames[2] = {nullptr, nullptr};
    int nextFrame = 0;
    std::unique_ptr<AviWriterThread> encoder;
    // MJPEG: frames compressed by libjpeg-turbo, not by an FFmpeg encoder.
    std::unique_ptr<AviJpegFrames> jpeg;
    // Width of the conversion: the picture's, rounded up to whole chroma samples. swscale gets
    // the last chroma column of an odd width wrong, so such rows go through a copy whose last
    // pixel is repeated into the padding.
    std::int32_t convertWidth = 0;
    std::vector<std::uint8_t> padded;
    AVPacket* pkt = nullptr;
    std::int32_t lastIndex = -1;
    std::int32_t written = 0;
    bool finished = false;

    ~Impl() {
        jpeg.reset();
        if (fmt && fmt->pb) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
        avcodec_free_context(&enc);
        // The encoder thread ends before the contexts it uses.
        encoder.reset();
        sws_freeContext(sws);
        for (AVFrame*& f : frames) av_frame_free(&f);
        av_packet_free(&pkt);
        if (!finished && !temp.empty()) std::remove(temp.c_str());
    }

    platform::Status Setup(const std::string& encoder) {
        FfmpegQuietLogs();
        stride = platform::DibStride(24, width);
        pkt = av_packet_alloc();
        if (!pkt || avformat_alloc_output_context2(&fmt, nullptr, "avi", temp.c_str()) < 0 || !fmt)
            return platform::Fail(platform::msg::kNoMemory);
        st = avformat_new_stream(fmt, nullptr);
        if (!st) return platform::Fail(platform::msg::kNoMemory);
        st->time_base = AVRational{1, fps};
        st->avg_frame_rate = AVRational{fps, 1};
        AVDictionary* options = nullptr;
        if (encoder.empty()) {
            AVCodecParameters* par = st->codecpar;
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->codec_tag = 0;  // BI_RGB
            par->format = AV_PIX_FMT_BGR24;
            par->bits_per_coded_sample = 24;
            par->width = width;
            par->height = height;
            // The rows we hand over are bottom-up, which a positive height says.
            av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        } else {
            platform::Status set = encoder == "mjpeg" ? SetupJpeg() : SetupEncoder(encoder);
            if (!set) return set;
        }
        int r = avio_open(&fmt->pb, temp.c_str(), AVIO_FLAG_WRITE);
        if (r >= 0) r = avformat_write_header(fmt, &options);
        av_dict_free(&options);
        if (r < 0) return platform::Fail(AvErrorText(r));
        return {};
    }

    // MJPEG frames are JPEG pictures of their own (full colour resolution, one fixed quality),
    // so they are compressed several at once and written in order.
    platform::Status SetupJpeg() {
        AVCodecParameters* par = st->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_MJPEG;
        par->format = AV_PIX_FMT_YUVJ444P;
        par->color_range = AVCOL_RANGE_JPEG;
        par->chroma_location = AVCHROMA_LOC_CENTER;
        par->bits_per_raw_sample = 8;
        par->width = width;
        par->height = height;
        platform::Status status;
        jpeg = AviJpegFrames::Create(
            width, height, threads,
            [this](const std::uint8_t* data, std::size_t size, std::int64_t index) {
                return WriteJpeg(data, size, index);
            },
            status);
        return status;
    }

    platform::Status WriteJpeg(const std::uint8_t* data, std::size_t size, std::int64_t index) {
        // The muxer writes the bytes straight out; they are lent, not copied.
        pkt->data = const_cast<std::uint8_t*>(data);
        pkt->size = static_cast<int>(size);
        pkt->pts = pkt->dts = index;
        pkt->duration = 1;
        pkt->flags = AV_PKT_FLAG_KEY;
        pkt->stream_index = st->index;
        const int r = av_write_frame(fmt, pkt);
        pkt->data = nullptr;
        pkt->size = 0;
        if (r < 0) return platform::Fail(platform::msg::FileFrame(index + 1) + AvErrorText(r));
        return {};
    }

    platform::Status SetupEncoder(const std::string& name) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO)
            return platform::Fail(platform::msg::NoCodec(name));
        enc = avcodec_alloc_context3(codec);
        for (AVFrame*& f : frames) f = av_frame_alloc();
        if (!enc || !frames[0] || !frames[1]) return platform::Fail(platform::msg::kNoMemory);
        enc->width = width;
        enc->height = height;
        enc->time_base = AVRational{1, fps};
        enc->framerate = AVRational{fps, 1};
        // Every frame a key frame.
        enc->gop_size = 1;
        enc->max_b_frames = 0;
        enc->pix_fmt = codec->pix_fmts ? avcodec_find_best_pix_fmt_of_list(
                                             codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr)
                                       : AV_PIX_FMT_YUV420P;
        bool full = false;
        const AVPixelFormat plain = PlainFormat(enc->pix_fmt, full);
        if (full) enc->color_range = AVCOL_RANGE_JPEG;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = avcodec_open2(enc, codec, nullptr);
        if (r < 0) return platform::Fail(platform::msg::CodecDoesNotOpen(name, AvErrorText(r)));
        if (avcodec_parameters_from_context(st->codecpar, enc) < 0)
            return platform::Fail(platform::msg::kBadCodecParameters);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(plain);
        const std::int32_t block = desc ? 1 << desc->log2_chroma_w : 1;
        convertWidth = (width + block - 1) / block * block;
        if (convertWidth != width)
            padded.resize(static_cast<std::size_t>(convertWidth) * 3 * height);
        // swscale's slice threads give the same bytes as one thread, in less time, where no
        // chroma row stands for two picture rows (with 4:2:0 the slices' edges differ).
        sws = sws_alloc_context();
        const int threads =
            desc && desc->log2_chroma_h == 0 ? std::clamp(platform::UsableProcessors(), 1, 4) : 1;
        if (!sws || av_opt_set_int(sws, "srcw", convertWidth, 0) < 0 ||
            av_opt_set_int(sws, "srch", height, 0) < 0 ||
            av_opt_set_int(sws, "src_format", AV_PIX_FMT_BGR24, 0) < 0 ||
            av_opt_set_int(sws, "dstw", convertWidth, 0) < 0 ||
            av_opt_set_int(sws, "dsth", height, 0) < 0 ||
            av_opt_set_int(sws, "dst_format", plain, 0) < 0 ||
            av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, 0) < 0 ||
            av_opt_set_int(sws, "src_range", 1, 0) < 0 ||
            av_opt_set_int(sws, "dst_range", full ? 1 : 0, 0) < 0 ||
            av_opt_set_int(sws, "threads", threads, 0) < 0 ||
            sws_init_context(sws, nullptr, nullptr) < 0)
            return platform::Fail(platform::msg::kNoCodecConversion);
        for (AVFrame* f : frames) {
            f->format = enc->pix_fmt;
            f->width = convertWidth;
            f->height = height;
            if (av_frame_get_buffer(f, 0) < 0) return platform::Fail(platform::msg::kNoMemory);
            // The planes hold the padding; the encoder takes the picture's width.
            f->width = width;
        }
        encoder = std::make_unique<AviWriterThread>();
        return {};
    }

    // Top-down copy of the bottom-up rows, the last pixel repeated up to convertWidth.
    void PadRows(const std::uint8_t* rows) {
        const std::size_t used = static_cast<std::size_t>(width) * 3;
        const std::size_t row = static_cast<std::size_t>(convertWidth) * 3;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* s = rows + stride * (height - 1 - y);
            std::uint8_t* d = padded.data() + row * y;
            std::memcpy(d, s, used);
            for (std::size_t x = used; x < row; x += 3) std::memcpy(d + x, s + used - 3, 3);
        }
    }

    platform::Status Drain() {
        for (;;) {
            const int r = avcodec_receive_packet(enc, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
            if (r < 0) return platform::Fail(AvErrorText(r));
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            pkt->flags |= AV_PKT_FLAG_KEY;
            const int w = av_write_frame(fmt, pkt);
            av_packet_unref(pkt);
            if (w < 0) return platform::Fail(AvErrorText(w));
        }
    }

    platform::Status Write(const std::uint8_t* rows, std::int32_t index) {
        if (finished) return platform::Fail(platform::msg::kFileAlreadyClosed);
        if (index <= lastIndex) return platform::Fail(platform::msg::FrameAlreadyWritten(index));
        if (jpeg) {
            lastIndex = index;
            ++written;
            return jpeg->Add(rows, index);
        }
        if (!enc) {
            const std::size_t bytes = static_cast<std::size_t>(stride * height);
            if (av_new_packet(pkt, static_cast<int>(bytes)) < 0)
                return platform::Fail(platform::msg::kNoMemory);
            std::memcpy(pkt->data, rows, bytes);
            pkt->pts = pkt->dts = index;
            pkt->duration = 1;
            pkt->flags |= AV_PKT_FLAG_KEY;
            pkt->stream_index = st->index;
            const int r = av_write_frame(fmt, pkt);
            av_packet_unref(pkt);
            if (r < 0) return platform::Fail(AvErrorText(r));
        } else {
            // The other frame may be with the encoder thread; this one is not.
            AVFrame* frame = frames[nextFrame];
            nextFrame ^= 1;
            platform::Status converted = Convert(rows, frame);
            if (!converted) return converted;
            frame->pts = index;
            frame->pict_type = AV_PICTURE_TYPE_I;
            frame->key_frame = 1;
            lastIndex = index;
            ++written;
            // A failure of the frame before comes back here, once.
            return encoder->Post([this, frame] { return Encode(frame); });
        }
        lastIndex = index;
        ++written;
        return {};
    }

    // The bottom-up rows into the frame, in the encoder's format.
    platform::Status Convert(const std::uint8_t* rows, AVFrame* frame) {
        // A buffer the encoder still holds is replaced by one with room for the padding.
        frame->width = convertWidth;
        const int writable = av_frame_make_writable(frame);
        if (writable < 0) {
            frame->width = width;
            return platform::Fail(platform::msg::kNoMemory);
        }
        // The top row of the picture is the last of the bottom-up block.
        AVFrame* src = av_frame_alloc();
        if (!src) {
            frame->width = width;
            return platform::Fail(platform::msg::kNoMemory);
        }
        src->format = AV_PIX_FMT_BGR24;
        src->width = convertWidth;
        src->height = height;
        src->data[0] = const_cast<std::uint8_t*>(rows) + stride * (height - 1);
        src->linesize[0] = -static_cast<int>(stride);
        if (!padded.empty()) {
            PadRows(rows);
            src->data[0] = padded.data();
            src->linesize[0] = convertWidth * 3;
        }
        // The rows are lent to swscale as a buffer it does not own, so it takes no copy.
        const std::uint8_t* block = padded.empty() ? rows : padded.data();
        const std::size_t bytes =
            padded.empty() ? static_cast<std::size_t>(stride * height) : padded.size();
        src->buf[0] = av_buffer_create(
            const_cast<std::uint8_t*>(block), bytes, [](void*, std::uint8_t*) {}, nullptr, 0);
        if (!src->buf[0]) {
            av_frame_free(&src);
            frame->width = width;
            return platform::Fail(platform::msg::kNoMemory);
        }
        // sws_scale_frame wants the plain twin of a full-range format; the range is set apart.
        const int format = frame->format;
        bool full = false;
        frame->format = PlainFormat(static_cast<AVPixelFormat>(format), full);
        const int r = sws_scale_frame(sws, frame, src);
        frame->format = format;
        frame->width = width;
        av_frame_free(&src);
        if (r < 0) return platform::Fail(AvErrorText(r));
        return {};
    }

    // On the encoder thread: one frame through the encoder into the file.
    platform::Status Encode(AVFrame* frame) {
        const int r = avcodec_send_frame(enc, frame);
        if (r < 0) return platform::Fail(platform::msg::FileFrame(frame->pts + 1) + AvErrorText(r));
        platform::Status drained = Drain();
        if (!drained)
            return platform::Fail(platform::msg::FileFrame(frame->pts + 1) + drained.message);
        return {};
    }

    platform::Status Close() {
        if (finished) return {};
        finished = true;
        const bool uncompressed = !enc && !jpeg;
        platform::Status result;
        // The last frame is encoded before the encoder is flushed, on this thread.
        if (encoder) result = encoder->Wait();
        encoder.reset();
        if (jpeg) result = jpeg->Flush();
        jpeg.reset();
        if (enc && avcodec_send_frame(enc, nullptr) >= 0 && result) result = Drain();
        const int r = av_write_trailer(fmt);
        if (r < 0 && result) result = platform::Fail(AvErrorText(r));
        if (avio_closep(&fmt->pb) < 0 && result)
            result = platform::Fail(platform::msg::kWriteError);
        // FFmpeg's muxer declares 24-bit rows without their padding; the stream format of an
        // uncompressed file declares the padded rows it holds.
        if (result && uncompressed)
            result = SetAviImageSize(temp, static_cast<std::uint32_t>(std::min<std::int64_t>(
                                               stride * height, UINT32_MAX)));
        std::error_code ec;
        if (result) std::filesystem::rename(temp, path, ec);
        if (!result || ec) {
            if (result) result = platform::Fail(platform::ErrorReason(ec.value()));
            std::remove(temp.c_str());
        }
        return result;
    }
};

AviFileWriter::AviFileWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AviFileWriter::~AviFileWriter() {
    if (impl_) impl_->Close();
}

std::unique_ptr<AviFileWriter> AviFileWriter::Create(const std::string& path, std::int32_t width,
                                                     std::int32_t height, std::int32_t fps,
                                                     const std::string& encoder,
                                                     platform::Status& status, int threads) {
    if (width <= 0 || height <= 0 || fps < 1) {
        status = platform::Fail(platform::msg::kBadFileParameters);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    // The temporary is a file of this writer's own: created new, never one already there.
    const int fd = platform::CreateNewPartFile(path, impl->temp);
    if (fd < 0) {
        impl->temp.clear();
        status = platform::Fail(platform::ErrorReason(errno));
        return nullptr;
    }
    ::close(fd);
    impl->width = width;
    impl->height = height;
    impl->fps = fps;
    impl->threads = threads;
    if (platform::Status set = impl->Setup(encoder); !set) {
        status = std::move(set);
        return nullptr;
    }
    return std::unique_ptr<AviFileWriter>(new AviFileWriter(std::move(impl)));
}

platform::Status AviFileWriter::CheckWritable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return platform::Fail(platform::ErrorReason(EISDIR));
    // The file is written under a temporary name beside it first, so that is what to try; only
    // the file made here is removed again.
    std::string temp;
    const int fd = platform::CreateNewPartFile(path, temp);
    if (fd < 0) return platform::Fail(platform::ErrorReason(errno));
    ::close(fd);
    std::remove(temp.c_str());
    return {};
}

platform::Status AviFileWriter::WriteFrame(const std::uint8_t* rows, std::int32_t index) {
    return impl_->Write(rows, index);
}

platform::Status AviFileWriter::Finish() {
    return impl_->Close();
}

std::int32_t AviFileWriter::Width() const {
    return impl_->width;
}
std::int32_t AviFileWriter::Height() const {
    return impl_->height;
}
std::int32_t AviFileWriter::FramesWritten() const {
    return impl_->written;
}
