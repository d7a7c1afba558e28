#include "video/video_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "picture/picture0.h"
#include "video/ffmpeg_util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Frames decoded forward without a seek when the target lies that little ahead.
constexpr std::int32_t kForwardWindow = 8;
// Repositionings tried for one frame before the reader gives up on the demuxer's seeking.
constexpr int kSeekAttempts = 32;
// Decoding errors in a row after which a file is taken as ended.
constexpr int kErrorLimit = 256;

struct MemorySource {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
};

int ReadMemory(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<MemorySource*>(opaque);
    const std::size_t left = m->bytes.size() - m->pos;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(size));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(opaque);
    const auto size = static_cast<std::int64_t>(m->bytes.size());
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(m->pos);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return -1;
    }
    if (offset > size || offset < -size) return -1;
    const std::int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = static_cast<std::size_t>(to);
    return to;
}

}  // namespace

struct VideoReader::Impl {
    // Source: a path, or bytes in memory.
    std::string path;
    MemorySource memory;
    bool inMemory = false;
    const AVInputFormat* forced = nullptr;

    AVFormatContext* fmt = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* scratch = nullptr;
    AVFrame* held = nullptr;
    int stream = -1;
    AVRational tb{0, 1};
    AVRational rate{0, 1};

    std::int64_t ts0 = 0;  // timestamp of frame 0
    std::int32_t count = 0;
    std::int32_t seconds = 0;
    bool addressable = false;

    bool eofSent = false;
    bool awaitingLanding = false;
    std::int64_t landedTs = AV_NOPTS_VALUE;
    std::int32_t lastDecoded = -1;  // index of the frame the decoder gave last; -1 unknown
    std::int32_t heldIndex = -1;
    int seekCount = 0;

    // The converted frame.
    std::int32_t current = -1;
    std::int32_t width = 0, height = 0;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> rows;

    // The conversion context and what it was made for.
    SwsContext* sws = nullptr;
    int swsW = 0, swsH = 0, swsFormat = -1, swsFull = -1;

    ~Impl() {
        CloseDemuxer();
        avcodec_free_context(&dec);
        av_packet_free(&pkt);
        av_frame_free(&scratch);
        av_frame_free(&held);
        sws_freeContext(sws);
    }

    void CloseDemuxer() {
        avformat_close_input(&fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool OpenDemuxer(std::string& why) {
        CloseDemuxer();
        fmt = avformat_alloc_context();
        if (!fmt) {
            why = "Не хватает памяти";
            return false;
        }
        if (inMemory) {
            memory.pos = 0;
            auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
            io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, &memory, ReadMemory, nullptr,
                                             SeekMemory)
                        : nullptr;
            if (!io) {
                av_free(buffer);
                avformat_free_context(fmt);
                fmt = nullptr;
                why = "Не хватает памяти";
                return false;
            }
            fmt->pb = io;
        }
        const int r = avformat_open_input(&fmt, inMemory ? nullptr : path.c_str(), forced, nullptr);
        if (r < 0) {
            fmt = nullptr;  // freed by avformat_open_input
            why = AvErrorText(r);
            return false;
        }
        return true;
    }

    // The stream, its decoder, frame 0 and the frame count. False with why when unusable.
    bool Start(std::string& why) {
        if (!OpenDemuxer(why)) return false;
        FfmpegQuietLogs();
        if (avformat_find_stream_info(fmt, nullptr) < 0) {
            why = "Не удается прочитать потоки файла";
            return false;
        }
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) {
            why = "В файле нет видеопотока, который можно декодировать";
            return false;
        }
        AVStream* st = fmt->streams[stream];
        const AVCodecParameters* par = st->codecpar;
        if (!PictureSizeAllowed(24, par->width, par->height)) {
            why = "Недопустимый размер кадра";
            return false;
        }
        dec = avcodec_alloc_context3(codec);
        pkt = av_packet_alloc();
        scratch = av_frame_alloc();
        held = av_frame_alloc();
        if (!dec || !pkt || !scratch || !held) {
            why = "Не хватает памяти";
            return false;
        }
        if (avcodec_parameters_to_context(dec, par) < 0) {
            why = "Неверные параметры видеопотока";
            return false;
        }
        // One thread: frames leave the decoder in order, one per packet, with no hidden delay.
        dec->thread_count = 1;
        // The decoder allocates no picture beyond the program's caps, whatever a header says.
        dec->max_pixels = kMaxPictureBytes / 3;
        if (avcodec_open2(dec, codec, nullptr) < 0) {
            why = "Не удается открыть декодер видео";
            return false;
        }
        tb = st->time_base;
        rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                        : st->r_frame_rate;
        if (tb.num <= 0 || tb.den <= 0) tb = AVRational{1, 1};

        // The header's count, cut to the index of a file cut short; a file that was never
        // finished (no count) is counted by its packets.
        std::int64_t frames = st->nb_frames;
        const std::int64_t entries = avformat_index_get_entries_count(st);
        if (frames > 0 && entries > 0 && entries < frames) frames = entries;
        if (frames <= 0) frames = CountPackets();
        if (frames < 0 || !RewindToStart()) {
            why = "Не удается перейти к началу файла";
            return false;
        }
        count = static_cast<std::int32_t>(std::min<std::int64_t>(frames, INT32_MAX));
        st = fmt->streams[stream];  // the demuxer may have been opened afresh

        // Whole seconds, truncated.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            seconds = static_cast<std::int32_t>(std::min<std::int64_t>(
                av_rescale_q_rnd(st->duration, tb, AVRational{1, 1}, AV_ROUND_ZERO), INT32_MAX));
        else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
            seconds = static_cast<std::int32_t>(
                std::min<std::int64_t>(fmt->duration / AV_TIME_BASE, INT32_MAX));
        else if (rate.num > 0 && rate.den > 0)
            seconds = static_cast<std::int32_t>(std::min<std::int64_t>(
                count * static_cast<std::int64_t>(rate.den) / rate.num, INT32_MAX));

        // Frame 0 fixes the timestamp every other frame is counted from.
        awaitingLanding = false;
        lastDecoded = -1;
        if (!DecodeNext(true)) {
            why = "Не удается декодировать первый кадр";
            return false;
        }
        const std::int64_t t = held->best_effort_timestamp;
        ts0 = t == AV_NOPTS_VALUE ? 0 : t;
        heldIndex = lastDecoded = 0;
        if (!Convert(held)) {
            why = "Недопустимый формат кадра";
            return false;
        }
        current = 0;
        addressable = rate.num > 0 && rate.den > 0 && count > 0;
        return true;
    }

    // Counts the stream's packets from the current position: an unfinished file with neither
    // a frame count nor an index.
    std::int64_t CountPackets() {
        std::int64_t n = 0;
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == stream) ++n;
            av_packet_unref(pkt);
        }
        return n;
    }

    // Back to the first packet: the demuxer's seek, or a fresh demuxer when it cannot.
    bool RewindToStart() {
        ++seekCount;
        avcodec_flush_buffers(dec);
        eofSent = false;
        lastDecoded = -1;
        awaitingLanding = true;
        landedTs = AV_NOPTS_VALUE;
        if (avformat_seek_file(fmt, stream, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::min(), 0) >= 0)
            return true;
        // A fresh demuxer must show the same video stream again.
        std::string why;
        if (OpenDemuxer(why) && avformat_find_stream_info(fmt, nullptr) >= 0 &&
            stream < static_cast<int>(fmt->nb_streams) &&
            fmt->streams[stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return true;
        CloseDemuxer();  // no reading from a demuxer that lost the stream
        return false;
    }

    std::int64_t TsOf(std::int32_t n) const {
        return ts0 +
               av_rescale_q_rnd(n, av_inv_q(rate), tb, static_cast<AVRounding>(AV_ROUND_NEAR_INF));
    }

    std::int32_t IndexOf(const AVFrame* f) const {
        const std::int64_t t = f->best_effort_timestamp;
        // The last frame drained from the decoder may carry no timestamp: it follows the one
        // before.
        if (t == AV_NOPTS_VALUE) return lastDecoded >= 0 ? lastDecoded + 1 : -1;
        const std::int64_t i = av_rescale_q_rnd(t - ts0, tb, av_inv_q(rate),
                                                static_cast<AVRounding>(AV_ROUND_NEAR_INF));
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, -1, INT32_MAX));
    }

    // Decodes the next frame into `held`; false at the end of the stream. With `first`, the
    // index is left to the caller (frame 0 during the opening).
    bool DecodeNext(bool first = false) {
        int errors = 0;
        for (;;) {
            const int r = avcodec_receive_frame(dec, scratch);
            if (r == 0) {
                av_frame_unref(held);
                av_frame_move_ref(held, scratch);
                if (!first) {
                    heldIndex = IndexOf(held);
                    lastDecoded = heldIndex;
                }
                return true;
            }
            if (r == AVERROR_EOF) return false;
            if (r != AVERROR(EAGAIN) && ++errors > kErrorLimit) return false;
            if (eofSent) {
                if (r != AVERROR(EAGAIN)) continue;
                return false;
            }
            const int rr = av_read_frame(fmt, pkt);
            if (rr < 0) {
                avcodec_send_packet(dec, nullptr);
                eofSent = true;
                continue;
            }
            if (pkt->stream_index != stream) {
                av_packet_unref(pkt);
                continue;
            }
            if (awaitingLanding) {
                landedTs = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
                awaitingLanding = false;
            }
            const int s = avcodec_send_packet(dec, pkt);
            av_packet_unref(pkt);
            if (s < 0 && s != AVERROR(EAGAIN) && ++errors > kErrorLimit) return false;
        }
    }

    // Repositions on the key frame at or before timestamp t. False when the demuxer cannot.
    bool SeekTs(std::int64_t t) {
        ++seekCount;
        if (av_seek_frame(fmt, stream, t, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(dec);
        eofSent = false;
        lastDecoded = -1;
        awaitingLanding = true;
        landedTs = AV_NOPTS_VALUE;
        return true;
    }

    // Decodes forward until frame n; true with `held` at n, or at the first frame past it.
    // False at the end of the stream (held keeps the last frame decoded).
    bool DecodeUntil(std::int32_t n) {
        while (heldIndex < n) {
            if (!DecodeNext()) return false;
        }
        return true;
    }

    std::int32_t Deliver() {
        if (heldIndex < 0 || !Convert(held)) {
            Drop();
            return -1;
        }
        current = heldIndex;
        return current;
    }

    void Drop() {
        current = -1;
        rows.clear();
        width = height = 0;
        stride = 0;
    }

    std::int32_t SeekFrame(std::int32_t n) {
        seekCount = 0;
        if (!addressable || !fmt) return current;
        n = std::clamp(n, 0, count - 1);
        if (n == current && heldIndex == n) return current;
        // In-order steps decode forward without touching the demuxer.
        if (lastDecoded >= 0 && heldIndex == lastDecoded && n > lastDecoded &&
            n - lastDecoded <= kForwardWindow) {
            if (DecodeUntil(n) && heldIndex == n) return Deliver();
        }
        std::int64_t target = TsOf(n);
        bool fromStart = false;
        for (int attempt = 0; attempt < kSeekAttempts; ++attempt) {
            if (fromStart || !SeekTs(target)) {
                if (!RewindToStart()) break;
                fromStart = true;
            }
            heldIndex = -1;
            const bool got = DecodeNext();
            if (got && heldIndex >= 0 && heldIndex <= n) {
                if (!DecodeUntil(n)) return Deliver();  // the stream ended first
                return Deliver();  // n itself, or the first frame past a gap at n
            }
            if (fromStart) {
                // The file cannot give n: the first frame it has is what is shown.
                return got ? Deliver() : (Drop(), -1);
            }
            // Landed past n (or on a frame with no time): step back one key frame.
            if (landedTs == AV_NOPTS_VALUE ||
                landedTs <= std::numeric_limits<std::int64_t>::min() + 1) {
                fromStart = true;
                continue;
            }
            const std::int64_t back = std::min(target, landedTs - 1);
            if (back >= target && attempt > 0) fromStart = true;
            target = back;
        }
        Drop();
        return -1;
    }

    // Sizes the row block for a frame; padding bytes stay zero.
    std::int64_t SizeRows(const AVFrame* f) {
        const std::int64_t s = platform::DibStride(24, f->width);
        const std::size_t bytes = static_cast<std::size_t>(s * f->height);
        if (rows.size() != bytes || width != f->width || height != f->height) {
            rows.assign(bytes, 0);
            width = f->width;
            height = f->height;
            stride = s;
        }
        return s;
    }

    // Frames that are already blue-green-red rows (uncompressed files) are copied row by row.
    bool CopyRows(const AVFrame* f) {
        if (!f->data[0]) return false;
        const std::int64_t s = SizeRows(f);
        const std::size_t bytes = static_cast<std::size_t>(f->width) * 3;
        for (int y = 0; y < f->height; ++y)
            std::memcpy(rows.data() + static_cast<std::size_t>(s * (f->height - 1 - y)),
                        f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0], bytes);
        return true;
    }

    bool Convert(const AVFrame* f) {
        if (!PictureSizeAllowed(24, f->width, f->height) || f->format < 0) return false;
        if (f->format == AV_PIX_FMT_BGR24) return CopyRows(f);
        bool full = f->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat src = PlainFormat(static_cast<AVPixelFormat>(f->format), full);
        if (!sws || swsW != f->width || swsH != f->height || swsFormat != src ||
            swsFull != static_cast<int>(full)) {
            sws_freeContext(sws);
            sws = sws_getContext(f->width, f->height, src, f->width, f->height, AV_PIX_FMT_BGR24,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws) {
                swsFormat = -1;
                return false;
            }
            const int* coeffs = sws_getCoefficients(SWS_CS_DEFAULT);
            sws_setColorspaceDetails(sws, coeffs, full ? 1 : 0, coeffs, 1, 0, 1 << 16, 1 << 16);
            swsW = f->width;
            swsH = f->height;
            swsFormat = src;
            swsFull = full ? 1 : 0;
        }
        const std::int64_t s = SizeRows(f);
        // Row 0 of the decoded picture is its top: written to the last row of the bottom-up block.
        std::uint8_t* dst[4] = {rows.data() + static_cast<std::size_t>(s * (f->height - 1)),
                                nullptr, nullptr, nullptr};
        const int dstStride[4] = {-static_cast<int>(s), 0, 0, 0};
        const int out = sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
        return out == f->height;
    }
};

VideoReader::VideoReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::OpenFile(const std::string& path, std::string& why) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (!impl->Start(why)) return nullptr;
    return std::unique_ptr<VideoReader>(new VideoReader(std::move(impl)));
}

std::unique_ptr<VideoReader> VideoReader::OpenMemory(std::vector<std::uint8_t> bytes,
                                                     const std::string& formatName,
                                                     std::string& why) {
    auto impl = std::make_unique<Impl>();
    impl->inMemory = true;
    impl->memory.bytes = std::move(bytes);
    if (!formatName.empty()) impl->forced = av_find_input_format(formatName.c_str());
    if (!impl->Start(why)) return nullptr;
    return std::unique_ptr<VideoReader>(new VideoReader(std::move(impl)));
}

bool VideoReader::FramesAddressable() const {
    return impl_->addressable;
}
std::int32_t VideoReader::FrameCount() const {
    return impl_->count;
}
std::int32_t VideoReader::Seconds() const {
    return impl_->seconds;
}
double VideoReader::FramesPerSecond() const {
    return impl_->rate.den > 0 ? av_q2d(impl_->rate) : 0.0;
}
VideoReader::Rate VideoReader::FrameRate() const {
    if (impl_->rate.num <= 0 || impl_->rate.den <= 0) return {};
    return {impl_->rate.num, impl_->rate.den};
}
std::int32_t VideoReader::Seek(std::int32_t n) {
    return impl_->SeekFrame(n);
}
std::int32_t VideoReader::CurrentIndex() const {
    return impl_->current;
}
std::int32_t VideoReader::Width() const {
    return impl_->width;
}
std::int32_t VideoReader::Height() const {
    return impl_->height;
}
std::int64_t VideoReader::Stride() const {
    return impl_->stride;
}
const std::vector<std::uint8_t>& VideoReader::Rows() const {
    return impl_->rows;
}
int VideoReader::LastSeekCount() const {
    return impl_->seekCount;
}
