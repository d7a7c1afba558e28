#include "video/file/video_reader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "picture/picture0.h"
#include "platform/error_text.h"
#include "platform/messages.h"
#include "platform/picture_limits.h"
#include "platform/processors.h"
#include "platform/regular_file.h"
#include "processing/row_parallel.h"
#include "video/file/avi_empty_chunks.h"
#include "video/file/demuxer_limits.h"
#include "video/file/ffmpeg_util.h"
#include "video/file/frame_slots.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// An AVI chunk's header: its id and its size.
constexpr std::int64_t kChunkHeaderBytes = 8;
// Frames decoded forward without a seek when the target lies that little ahead.
constexpr std::int32_t kForwardWindow = 8;
// Repositionings tried for one frame before the reader gives up on the demuxer's seeking.
constexpr int kSeekAttempts = 32;
// Decoding errors in a row after which a file is taken as ended.
constexpr int kErrorLimit = 256;
// Threads of the decoder for in-order frames.
constexpr int kMaxDecoderThreads = 4;
// Bytes a pixel of a decoded picture may take when its format is not known yet (64-bit RGBA).
constexpr std::int64_t kMostBytesPerPixel = 8;
// Key frames tried back from the end, one by one, for the last frame a file cut short gives.
constexpr int kTailKeyFrames = 4;
// A time base finer than this is no frame rate of its own.
constexpr int kMaxTicksPerSecond = 1000;
// swscale's vector converter writes 16 pixels at a time: given a width that is no multiple of
// 16 it either leaves the last columns out or writes up to 8 pixels past the row's end (over the
// row before in a bottom-up block, and past the block at the top). It converts whole groups of
// this many pixels only; the rest goes through a narrow context into rows with room to spare.
constexpr int kVectorGroup = 16;
// Row stride of the narrow conversion of the last columns: a whole group and room to spare.
constexpr int kTailStride = 64;
// Frames this large and more convert in bands of rows side by side, at most this many.
constexpr std::int64_t kMinBandedBytes = 256 * 1024;
constexpr int kMaxBands = 8;

// The bytes the demuxer reads: a file the reader opened, or a block in memory.
struct ByteSource {
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    std::int64_t fileSize = 0;

    void Rewind() {
        pos = 0;
        if (file) std::fseek(file, 0, SEEK_SET);
    }

    std::int64_t Size() const { return file ? fileSize : static_cast<std::int64_t>(bytes.size()); }

    // Up to n bytes at offset, beside the demuxer's reading (its position does not move); how
    // many were read.
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) const {
        if (offset < 0 || offset >= Size()) return 0;
        if (file) {
            const ssize_t got = pread(fileno(file), out, n, static_cast<off_t>(offset));
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        const std::size_t k = std::min(n, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(out, bytes.data() + offset, k);
        return k;
    }

    // "RIFF", a size, "AVI ": the start of every AVI file.
    bool LooksLikeAvi() {
        std::uint8_t head[12] = {};
        std::size_t got = 0;
        if (file) {
            Rewind();
            got = std::fread(head, 1, sizeof head, file);
            Rewind();
        } else {
            got = std::min(bytes.size(), sizeof head);
            if (got > 0) std::memcpy(head, bytes.data(), got);
        }
        return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
               std::memcmp(head + 8, "AVI ", 4) == 0;
    }
};

int ReadSource(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<ByteSource*>(opaque);
    if (m->file) {
        const std::size_t n = std::fread(buf, 1, static_cast<std::size_t>(size), m->file);
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    const std::size_t left = m->bytes.size() - m->pos;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(size));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<ByteSource*>(opaque);
    const std::int64_t size = m->file ? m->fileSize : static_cast<std::int64_t>(m->bytes.size());
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = m->file ? static_cast<std::int64_t>(ftello(m->file))
                           : static_cast<std::int64_t>(m->pos);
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
    if (m->file) return fseeko(m->file, static_cast<off_t>(to), SEEK_SET) == 0 ? to : -1;
    m->pos = static_cast<std::size_t>(to);
    return to;
}

}  // namespace

struct VideoReader::Impl {
    // Source: a file the reader opened itself, or bytes in memory. No other road is taken.
    std::string path;
    ByteSource source;

    AVFormatContext* fmt = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* held = nullptr;   // the picture shown
    AVFrame* ahead = nullptr;  // the picture after it, decoded while looking past a gap
    int stream = -1;
    AVRational tb{0, 1};
    AVRational rate{0, 1};

    // The file's frames: its pictures and the dropped frames it holds between them.
    FrameSlots slots;
    std::int64_t slot0 = 0;  // the slot of frame 0, the first picture decoded
    // Key frames found by reading a file whose index is missing or not believed (the first
    // picture always among them), given to the demuxer for its seeks.
    std::vector<PictureChunk> keyFrames;
    std::int32_t count = 0;
    std::int32_t seconds = 0;
    // The file ends inside the chunk of the last picture read.
    bool lastPictureCut = false;
    static constexpr std::int64_t kNoSlot = std::numeric_limits<std::int64_t>::min();
    bool addressable = false;

    bool eofSent = false;
    bool awaitingLanding = false;
    std::int64_t landedTs = AV_NOPTS_VALUE;
    std::int32_t lastDecoded = -1;  // index of the frame the decoder gave last; -1 unknown
    std::int32_t heldIndex = -1;
    bool hasAhead = false;
    std::int32_t aheadIndex = -1;
    int seekCount = 0;

    // The slot shown: the held picture's own index, or a later one when the file holds no
    // picture of its own there (a dropped frame repeats the picture before it).
    std::int32_t current = -1;

    // Conversion contexts, one set per band of rows: the whole groups of kVectorGroup pixels, and
    // the last columns of a width that is no multiple of kVectorGroup, which the vector converter
    // would leave out or write past the row's end.
    struct Band {
        SwsContext* sws = nullptr;
        SwsContext* tail = nullptr;
        std::vector<std::uint8_t> tailRows;
        int y0 = 0, y1 = 0;
    };
    mutable std::vector<Band> bands;
    int swsW = 0, swsH = 0, swsFormat = -1, swsFull = -1;
    // The held frame as rows, made when first asked for.
    mutable std::vector<std::uint8_t> rows;
    mutable bool rowsReady = false;

    ~Impl() {
        CloseDemuxer();
        avcodec_free_context(&dec);
        av_packet_free(&pkt);
        av_frame_free(&held);
        av_frame_free(&ahead);
        FreeBands();
        if (source.file) std::fclose(source.file);
    }

    void CloseDemuxer() {
        avformat_close_input(&fmt);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    platform::Status OpenDemuxer() {
        CloseDemuxer();
        fmt = avformat_alloc_context();
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        io = buffer && fmt ? avio_alloc_context(buffer, kIoBufferSize, 0, &source, ReadSource,
                                                nullptr, SeekSource)
                           : nullptr;
        if (!io) {
            av_free(buffer);
            avformat_free_context(fmt);
            fmt = nullptr;
            return platform::Fail(platform::msg::kNoMemory);
        }
        source.Rewind();
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Only the AVI demuxer reads, and it may open nothing further: a file cannot lead the
        // reader to another file or to the network.
        AllowOnlyAviDemuxer(fmt);
        AllowOnlyFileProtocol(fmt);
        RefuseNestedOpens(fmt);
        const int r = avformat_open_input(&fmt, nullptr, av_find_input_format("avi"), nullptr);
        if (r < 0) {
            fmt = nullptr;  // freed by avformat_open_input
            return platform::Fail(platform::msg::kCannotReadAvi);
        }
        return {};
    }

    // The stream, its decoder, frame 0 and the frame count. A failure says why it is unusable.
    platform::Status Start() {
        if (!source.LooksLikeAvi()) return platform::Fail(platform::msg::kNotAvi);
        FfmpegQuietLogs();
        if (platform::Status opened = OpenDemuxer(); !opened) return opened;
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return platform::Fail(platform::msg::kCannotReadStreams);
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) return platform::Fail(platform::msg::kNoDecodableStream);
        AVStream* st = fmt->streams[stream];
        const AVCodecParameters* par = st->codecpar;
        if (!PictureSizeAllowed(24, par->width, par->height))
            return platform::Fail(platform::msg::kBadFrameSize);
        dec = avcodec_alloc_context3(codec);
        pkt = av_packet_alloc();
        held = av_frame_alloc();
        ahead = av_frame_alloc();
        if (!dec || !pkt || !held || !ahead) return platform::Fail(platform::msg::kNoMemory);
        if (avcodec_parameters_to_context(dec, par) < 0)
            return platform::Fail(platform::msg::kBadStreamParameters);
        // Frames leave a threaded decoder in order, with their timestamps; a seek flushes it, so
        // the threads cost no exactness. Each frame thread holds a picture of its own: they
        // decode whole frames only as far as those pictures stay within what opening a picture
        // of this size may hold, and past that the threads share the slices of one frame.
        const int threads = std::clamp(platform::UsableProcessors(), 1, kMaxDecoderThreads);
        const int frameThreads = FrameThreadsWithin(par, threads);
        dec->thread_count = frameThreads > 1 ? frameThreads : threads;
        dec->thread_type = frameThreads > 1 ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
        // The decoder allocates no picture beyond the program's caps, whatever a header says.
        dec->max_pixels = kMaxPictureBytes / 3;
        if (avcodec_open2(dec, codec, nullptr) < 0)
            return platform::Fail(platform::msg::kCannotOpenDecoder);
        tb = st->time_base;
        if (tb.num <= 0 || tb.den <= 0) tb = AVRational{1, 1};
        rate = StreamRate(st, tb);

        const std::int64_t frames = CountSlots(st);
        // A picture cut short by the end of the file may give no frame, nor the frames a
        // decoder holds back until it comes.
        const std::int64_t lastSlot = lastPictureCut ? LastSlotDecoded() : kNoSlot;
        if (!RewindToStart()) return platform::Fail(platform::msg::kCannotSeekToStart);
        count = static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, INT32_MAX));
        st = fmt->streams[stream];  // the demuxer may have been opened afresh

        // Frame 0 fixes the slot every other frame is counted from.
        awaitingLanding = false;
        lastDecoded = -1;
        if (!DecodeFrame(held, true)) return platform::Fail(platform::msg::kCannotDecodeFirstFrame);
        const std::int64_t t = held->best_effort_timestamp;
        slot0 = slots.SlotOf(t == AV_NOPTS_VALUE ? 0 : t);
        heldIndex = lastDecoded = 0;
        // Only frames the stream really gives are counted.
        if (std::int64_t through = 0; count > 0 && lastSlot != kNoSlot &&
                                      !__builtin_sub_overflow(lastSlot, slot0, &through) &&
                                      through < count)
            count = static_cast<std::int32_t>(std::max<std::int64_t>(through, 0) + 1);
        if (!PrepareConversion(held)) return platform::Fail(platform::msg::kBadFrameFormat);
        current = 0;
        addressable = rate.num > 0 && rate.den > 0 && count > 0;

        // Whole seconds, truncated: the frames' own length when they are counted.
        if (addressable)
            seconds = static_cast<std::int32_t>(std::min<std::int64_t>(
                count * static_cast<std::int64_t>(rate.den) / rate.num, INT32_MAX));
        else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            seconds = static_cast<std::int32_t>(std::min<std::int64_t>(
                av_rescale_q_rnd(st->duration, tb, AVRational{1, 1}, AV_ROUND_ZERO), INT32_MAX));
        else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
            seconds = static_cast<std::int32_t>(
                std::min<std::int64_t>(fmt->duration / AV_TIME_BASE, INT32_MAX));
        return {};
    }

    // An AVI stream's frame lasts one tick of its time base; other rates come from FFmpeg's
    // estimate.
    static AVRational StreamRate(const AVStream* st, AVRational tb) {
        if (tb.num > 0 && tb.den > 0 && tb.den <= std::int64_t{kMaxTicksPerSecond} * tb.num)
            return av_inv_q(tb);
        return st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate
                                                                        : st->r_frame_rate;
    }

    // How many frame threads fit: the pictures they decode at once within what an open of a
    // picture of this size may hold. At least 1, at most `threads`.
    static int FrameThreadsWithin(const AVCodecParameters* par, int threads) {
        const std::int64_t picture = platform::PictureRowsBytes(24, par->width, par->height);
        std::int64_t decoded =
            par->format >= 0 ? av_image_get_buffer_size(static_cast<AVPixelFormat>(par->format),
                                                        par->width, par->height, 1)
                             : 0;
        if (decoded <= 0)
            decoded = kMostBytesPerPixel * std::int64_t{par->width} * std::int64_t{par->height};
        if (decoded <= 0) return 1;
        return static_cast<int>(
            std::clamp<std::int64_t>(platform::OpenPeakBytes(picture) / decoded, 1, threads));
    }

    // The frame count: the slots of the pictures in the file's index, unless the header claims
    // more (an index that is missing or was cut off) or nothing (an unfinished file): then the
    // file's own packets are read and counted. Either way a picture is a chunk the file holds,
    // and a dropped frame an empty chunk between two of them.
    std::int64_t CountSlots(AVStream* st) {
        std::vector<PictureChunk> listed;
        const int entries = avformat_index_get_entries_count(st);
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* e = avformat_index_get_entry(st, i);
            if (!e || e->size <= 0 || e->pos < 0 ||
                e->pos > source.Size() - kChunkHeaderBytes - e->size)
                continue;
            listed.push_back({e->timestamp, e->pos, e->size});
        }
        FrameSlots indexed = FrameSlots::Build(std::move(listed), EmptyChunkCounter());
        if (indexed.Count() > 0 && st->nb_frames > 0 && st->nb_frames <= indexed.Count()) {
            slots = std::move(indexed);
            return slots.Count();
        }
        slots = FrameSlots::Build(ScanPictures(), EmptyChunkCounter());
        std::sort(keyFrames.begin(), keyFrames.end(),
                  [](const PictureChunk& a, const PictureChunk& b) { return a.ts < b.ts; });
        if (slots.Count() > 0) {
            InstallKeyFrames();
        } else {
            keyFrames.clear();
            slots = std::move(indexed);
        }
        return slots.Count();
    }

    // The empty chunks of the stream between two pictures' chunks, read from the file itself.
    FrameSlots::EmptyChunksBetween EmptyChunkCounter() const {
        const int number = fmt->streams[stream]->id;  // the stream's number in its chunk ids
        return [this, number](const PictureChunk& a, const PictureChunk& b, std::int64_t most) {
            const std::int64_t to = b.pos == FrameSlots::kToTheEnd ? source.Size() : b.pos;
            if (a.pos < 0 || to <= a.pos) return std::int64_t{0};
            const std::int64_t end = a.pos + kChunkHeaderBytes + a.size + (a.size & 1);
            return CountEmptyAviChunks([this](std::int64_t at, std::uint8_t* out,
                                              std::size_t n) { return source.ReadAt(at, out, n); },
                                       end, to, number, most);
        };
    }

    // Reads the stream's packets from the current position: the pictures, and the key frames
    // among them.
    std::vector<PictureChunk> ScanPictures() {
        std::vector<PictureChunk> pictures;
        keyFrames.clear();
        lastPictureCut = false;
        const bool flagsHold = KeyFlagsHold(fmt->streams[stream]->codecpar->codec_id);
        while (av_read_frame(fmt, pkt) >= 0) {
            const std::int64_t t = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            if (pkt->stream_index == stream && pkt->size > 0 && t != AV_NOPTS_VALUE) {
                const PictureChunk c{
                    t, pkt->pos >= kChunkHeaderBytes ? pkt->pos - kChunkHeaderBytes : -1,
                    pkt->size};
                if (pictures.empty() || (flagsHold && (pkt->flags & AV_PKT_FLAG_KEY) != 0))
                    keyFrames.push_back(c);
                pictures.push_back(c);
            }
            av_packet_unref(pkt);
        }
        if (!pictures.empty()) lastPictureCut = CutShort(pictures.back());
        return pictures;
    }

    // The file ends inside the picture's chunk: its header claims more than the file holds.
    bool CutShort(const PictureChunk& c) const {
        std::uint8_t size[4] = {};
        if (c.pos < 0 || source.ReadAt(c.pos + 4, size, sizeof size) != sizeof size) return false;
        const std::int64_t claimed = std::int64_t{size[0]} | std::int64_t{size[1]} << 8 |
                                     std::int64_t{size[2]} << 16 | std::int64_t{size[3]} << 24;
        return claimed > c.size;
    }

    // The slot of the last frame the stream gives, decoded from its last key frame on (and from
    // the key frame before when that gives none); kNoSlot when none gives a frame. A frame
    // without a timestamp follows the one before, as in IndexOf.
    std::int64_t LastSlotDecoded() {
        std::int64_t last = kNoSlot;
        const int keys = static_cast<int>(keyFrames.size());
        for (int k = keys - 1; k >= std::max(0, keys - kTailKeyFrames) && last == kNoSlot; --k) {
            if (!SeekTs(keyFrames[static_cast<std::size_t>(k)].ts)) break;
            while (DecodeFrame(held, true)) {
                const std::int64_t t = held->best_effort_timestamp;
                if (t != AV_NOPTS_VALUE)
                    last = std::max(last, slots.SlotOf(t));
                else if (last != kNoSlot && last < std::numeric_limits<std::int64_t>::max())
                    ++last;
            }
        }
        av_frame_unref(held);
        return last;
    }

    // Whether packets read in order carry true key-frame flags: every picture of an intra-only
    // coding is a key frame, and FFmpeg's parsers of these codings mark theirs. For any other
    // the AVI demuxer marks every chunk it walked, so only the first picture is taken as one.
    static bool KeyFlagsHold(AVCodecID id) {
        const AVCodecDescriptor* d = avcodec_descriptor_get(id);
        if (d && (d->props & AV_CODEC_PROP_INTRA_ONLY) != 0) return true;
        switch (id) {
            case AV_CODEC_ID_H264:
            case AV_CODEC_ID_HEVC:
            case AV_CODEC_ID_MPEG4:
            case AV_CODEC_ID_MPEG1VIDEO:
            case AV_CODEC_ID_MPEG2VIDEO:
            case AV_CODEC_ID_VP8:
            case AV_CODEC_ID_VP9:
            case AV_CODEC_ID_AV1:
                return true;
            default:
                return false;
        }
    }

    // Gives the demuxer the key frames read, so that a seek in a file without an index costs
    // what it does in an indexed one. The demuxer itself marks every chunk it walked a key
    // frame; those that are not lose the mark.
    void InstallKeyFrames() {
        if (keyFrames.empty() || !fmt) return;
        AVStream* st = fmt->streams[stream];
        std::vector<AVIndexEntry> walked;
        for (int i = 0; i < avformat_index_get_entries_count(st); ++i)
            if (const AVIndexEntry* e = avformat_index_get_entry(st, i)) walked.push_back(*e);
        const auto isKey = [this](const AVIndexEntry& e) {
            const auto it =
                std::lower_bound(keyFrames.begin(), keyFrames.end(), e.timestamp,
                                 [](const PictureChunk& k, std::int64_t t) { return k.ts < t; });
            return e.size > 0 && it != keyFrames.end() && it->ts == e.timestamp;
        };
        for (const AVIndexEntry& e : walked)
            av_add_index_entry(st, e.pos, e.timestamp, e.size, e.min_distance,
                               isKey(e) ? AVINDEX_KEYFRAME : 0);
        for (const PictureChunk& k : keyFrames)
            av_add_index_entry(st, k.pos, k.ts, static_cast<int>(k.size), 0, AVINDEX_KEYFRAME);
    }

    // Forgets the pictures decoded; the demuxer moved.
    void ResetDecoding() {
        avcodec_flush_buffers(dec);
        eofSent = false;
        lastDecoded = -1;
        awaitingLanding = true;
        landedTs = AV_NOPTS_VALUE;
        heldIndex = -1;
        hasAhead = false;
        rowsReady = false;
    }

    // Back to the first packet: the demuxer's seek, or a fresh demuxer when it cannot.
    bool RewindToStart() {
        ++seekCount;
        ResetDecoding();
        if (avformat_seek_file(fmt, stream, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::min(), 0) >= 0)
            return true;
        // A fresh demuxer must show the same video stream again, and learns the key frames read.
        if (OpenDemuxer() && avformat_find_stream_info(fmt, nullptr) >= 0 &&
            stream < static_cast<int>(fmt->nb_streams) &&
            fmt->streams[stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            InstallKeyFrames();
            return true;
        }
        CloseDemuxer();  // no reading from a demuxer that lost the stream
        return false;
    }

    std::int64_t TsOf(std::int32_t n) const {
        std::int64_t slot = 0;
        if (__builtin_add_overflow(slot0, n, &slot))
            slot = std::numeric_limits<std::int64_t>::max();
        return slots.TsOf(slot);
    }

    std::int32_t IndexOf(const AVFrame* f) const {
        const std::int64_t t = f->best_effort_timestamp;
        // The last frame drained from the decoder may carry no timestamp: it follows the one
        // before.
        if (t == AV_NOPTS_VALUE) return lastDecoded >= 0 ? lastDecoded + 1 : -1;
        std::int64_t i = 0;
        if (__builtin_sub_overflow(slots.SlotOf(t), slot0, &i)) i = slot0 > 0 ? -1 : INT32_MAX;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, -1, INT32_MAX));
    }

    // Decodes the next frame out of the decoder into `into` (what it held is given up first,
    // so the decoder takes that picture's buffer again, the one read last: in order, the frame
    // the caller has just converted); false, with `into` empty, at the end of the stream.
    // With `first`, the index is left to the caller (frame 0 during the opening).
    bool DecodeFrame(AVFrame* into, bool first = false) {
        int errors = 0;
        for (;;) {
            av_frame_unref(into);
            const int r = avcodec_receive_frame(dec, into);
            if (r == 0) {
                if (!first) lastDecoded = IndexOf(into);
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

    // The next picture becomes the held one: the one decoded ahead, or a fresh one.
    bool TakeNext() {
        rowsReady = false;
        if (hasAhead) {
            std::swap(held, ahead);
            heldIndex = aheadIndex;
            hasAhead = false;
            return true;
        }
        if (!DecodeFrame(held)) {
            heldIndex = -1;
            return false;
        }
        heldIndex = lastDecoded;
        return true;
    }

    // Decodes the picture after the held one, once.
    bool LookAhead() {
        if (!hasAhead && DecodeFrame(ahead)) {
            hasAhead = true;
            aheadIndex = lastDecoded;
        }
        return hasAhead;
    }

    // Moves forward to the last picture at or before slot n; the stream's end stops it there.
    void AdvanceTo(std::int32_t n) {
        while (LookAhead() && aheadIndex <= n) TakeNext();
    }

    // The decoder is positioned right after the held picture (and the one ahead).
    bool InOrder() const {
        return heldIndex >= 0 && lastDecoded == (hasAhead ? aheadIndex : heldIndex);
    }

    // Repositions on the key frame at or before timestamp t. False when the demuxer cannot.
    bool SeekTs(std::int64_t t) {
        ++seekCount;
        if (av_seek_frame(fmt, stream, t, AVSEEK_FLAG_BACKWARD) < 0) return false;
        ResetDecoding();
        return true;
    }

    // Shows the held picture at slot `slot`; -1, with nothing held, when it cannot be shown.
    std::int32_t Deliver(std::int32_t slot) {
        if (heldIndex < 0 || !PrepareConversion(held)) {
            Drop();
            return -1;
        }
        current = std::clamp(slot, 0, count - 1);
        return current;
    }

    void Drop() {
        current = -1;
        heldIndex = -1;
        rowsReady = false;
        rows.clear();
    }

    std::int32_t SeekFrame(std::int32_t n) {
        seekCount = 0;
        if (!addressable || !fmt) return current;
        n = std::clamp(n, 0, count - 1);
        if (n == current && heldIndex >= 0) return current;
        // In-order steps decode forward without touching the demuxer; a slot inside a gap shows
        // the picture already held.
        if (InOrder() && heldIndex <= n &&
            (n - heldIndex <= kForwardWindow || (hasAhead && aheadIndex > n))) {
            AdvanceTo(n);
            return Deliver(n);
        }
        std::int64_t target = TsOf(n);
        bool fromStart = false;
        for (int attempt = 0; attempt < kSeekAttempts; ++attempt) {
            if (fromStart || !SeekTs(target)) {
                if (!RewindToStart()) break;
                fromStart = true;
            }
            const bool got = TakeNext();
            if (got && heldIndex >= 0 && heldIndex <= n) {
                AdvanceTo(n);
                return Deliver(n);
            }
            if (fromStart) {
                // The file cannot give n: the first frame it has is what is shown.
                return got ? Deliver(heldIndex) : (Drop(), -1);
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

    // Makes the conversion contexts for a frame; false when it cannot become 24-bit rows.
    bool PrepareConversion(const AVFrame* f) {
        if (!PictureSizeAllowed(24, f->width, f->height) || f->format < 0 || !f->data[0])
            return false;
        if (f->format == AV_PIX_FMT_BGR24) return true;
        bool full = f->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat src = PlainFormat(static_cast<AVPixelFormat>(f->format), full);
        if (!bands.empty() && swsW == f->width && swsH == f->height && swsFormat == src &&
            swsFull == static_cast<int>(full))
            return true;
        FreeBands();
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(src);
        if (!d) return false;
        // swscale takes its vector converter for 4:2:0 and 4:2:2 of an even height only, and its
        // general scaler otherwise, whose chroma reaches into neighbouring rows. Rows convert
        // apart only where each depends on its own source rows alone: on the vector converter,
        // in bands of an even height each, and for 4:4:4.
        const bool vector = HasVectorConverter(src) && f->height % 2 == 0;
        int count = 1;
        if ((vector || src == AV_PIX_FMT_YUV444P) &&
            static_cast<std::int64_t>(f->width) * f->height * 3 >= kMinBandedBytes)
            count = std::clamp(ProcessingThreads(), 1, kMaxBands);
        const int align = vector ? 2 : 1 << d->log2_chroma_h;
        const int tail = vector ? f->width % kVectorGroup : 0;
        const int mainWidth = f->width - tail;
        bands.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Band& band = bands[static_cast<std::size_t>(i)];
            band.y0 =
                static_cast<int>(static_cast<std::int64_t>(f->height) * i / count) / align * align;
            band.y1 =
                i + 1 == count
                    ? f->height
                    : static_cast<int>(static_cast<std::int64_t>(f->height) * (i + 1) / count) /
                          align * align;
            if (band.y1 <= band.y0) continue;
            if (mainWidth > 0) band.sws = MakeContext(mainWidth, band.y1 - band.y0, src, full);
            if (tail != 0) {
                band.tail = MakeContext(tail, band.y1 - band.y0, src, full);
                band.tailRows.assign(static_cast<std::size_t>(kTailStride) * (band.y1 - band.y0),
                                     0);
            }
            if ((mainWidth > 0 && !band.sws) || (tail != 0 && !band.tail)) {
                FreeBands();
                return false;
            }
        }
        swsW = f->width;
        swsH = f->height;
        swsFormat = src;
        swsFull = full ? 1 : 0;
        return true;
    }

    void FreeBands() {
        for (Band& band : bands) {
            sws_freeContext(band.sws);
            sws_freeContext(band.tail);
        }
        bands.clear();
        swsFormat = -1;
    }

    // The ffmpeg tool's own conversion: its bicubic chroma where the general scaler works.
    static SwsContext* MakeContext(int w, int h, AVPixelFormat src, bool full) {
        SwsContext* c = sws_getContext(w, h, src, w, h, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr);
        if (!c) return nullptr;
        const int* coeffs = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(c, coeffs, full ? 1 : 0, coeffs, 1, 0, 1 << 16, 1 << 16);
        return c;
    }

    // The formats swscale turns into blue-green-red rows kVectorGroup pixels at a time.
    static bool HasVectorConverter(AVPixelFormat f) {
        return f == AV_PIX_FMT_YUV420P || f == AV_PIX_FMT_YUV422P || f == AV_PIX_FMT_YUVA420P;
    }

    // Writes the held frame as bottom-up rows with the DIB stride into `out`; the bands of rows
    // convert side by side, each through its own contexts.
    bool ConvertInto(std::uint8_t* out) const {
        const AVFrame* f = held;
        const std::int64_t s = platform::DibStride(24, f->width);
        // Row 0 of the decoded picture is its top: written to the last row of the bottom-up block.
        std::uint8_t* top = out + static_cast<std::size_t>(s * (f->height - 1));
        if (f->format == AV_PIX_FMT_BGR24) {
            const std::size_t bytes = static_cast<std::size_t>(f->width) * 3;
            for (int y = 0; y < f->height; ++y)
                std::memcpy(top - static_cast<std::ptrdiff_t>(y) * s,
                            f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0], bytes);
            ZeroPadding(out, s, 0, f->height);
            return true;
        }
        if (bands.empty() || swsW != f->width || swsH != f->height) return false;
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(swsFormat));
        if (!d) return false;
        std::atomic<bool> ok{true};
        const auto count = static_cast<std::int32_t>(bands.size());
        RunBands(RowBands{count, count}, [&](std::int32_t i, std::int32_t, std::int32_t) {
            if (!ConvertBand(bands[static_cast<std::size_t>(i)], *d, top, s)) ok = false;
        });
        if (!ok) return false;
        ZeroPadding(out, s, 0, f->height);
        return true;
    }

    // One band of rows: its whole groups of kVectorGroup pixels straight into the block, the
    // columns after them through a narrow context into rows with room to spare.
    bool ConvertBand(Band& band, const AVPixFmtDescriptor& d, std::uint8_t* top,
                     std::int64_t s) const {
        const AVFrame* f = held;
        const int rowsHere = band.y1 - band.y0;
        if (rowsHere <= 0) return true;
        const std::uint8_t* src[4] = {};
        for (int p = 0; p < 4 && f->data[p]; ++p) {
            const int y = (p == 1 || p == 2) ? band.y0 >> d.log2_chroma_h : band.y0;
            src[p] = f->data[p] + static_cast<std::ptrdiff_t>(y) * f->linesize[p];
        }
        std::uint8_t* dst[4] = {top - static_cast<std::ptrdiff_t>(band.y0) * s, nullptr, nullptr,
                                nullptr};
        const int dstStride[4] = {-static_cast<int>(s), 0, 0, 0};
        if (band.sws &&
            sws_scale(band.sws, src, f->linesize, 0, rowsHere, dst, dstStride) != rowsHere)
            return false;
        if (!band.tail) return true;
        const int x0 = f->width - f->width % kVectorGroup;
        for (int p = 0; p < 4 && f->data[p]; ++p)
            src[p] += (p == 1 || p == 2) ? x0 >> d.log2_chroma_w : x0;
        dst[0] = band.tailRows.data();
        const int tailStride[4] = {kTailStride, 0, 0, 0};
        if (sws_scale(band.tail, src, f->linesize, 0, rowsHere, dst, tailStride) != rowsHere)
            return false;
        const std::size_t bytes = static_cast<std::size_t>(f->width - x0) * 3;
        for (int y = 0; y < rowsHere; ++y)
            std::memcpy(top - static_cast<std::ptrdiff_t>(band.y0 + y) * s + x0 * 3,
                        band.tailRows.data() + static_cast<std::size_t>(y) * kTailStride, bytes);
        return true;
    }

    // The bytes after each row's last pixel are zero, whatever a converter wrote there.
    void ZeroPadding(std::uint8_t* out, std::int64_t s, int y0, int y1) const {
        const std::size_t used = static_cast<std::size_t>(held->width) * 3;
        const std::size_t pad = static_cast<std::size_t>(s) - used;
        if (pad == 0) return;
        for (int y = y0; y < y1; ++y)
            std::memset(out + static_cast<std::size_t>(s * y) + used, 0, pad);
    }

    std::int64_t RowsBytes() const {
        return current >= 0 ? platform::DibStride(24, held->width) * held->height : 0;
    }

    bool CopyFrameTo(std::uint8_t* out) const {
        if (current < 0) return false;
        if (rowsReady) {
            std::memcpy(out, rows.data(), rows.size());
            return true;
        }
        return ConvertInto(out);
    }

    const std::vector<std::uint8_t>& HeldRows() const {
        if (current < 0) {
            rows.clear();
        } else if (!rowsReady) {
            // Padding bytes stay zero.
            rows.assign(static_cast<std::size_t>(RowsBytes()), 0);
            rowsReady = ConvertInto(rows.data());
            if (!rowsReady) rows.clear();
        }
        return rows;
    }
};

VideoReader::VideoReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::OpenFile(const std::string& path,
                                                   platform::Status& status) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    int error = 0;
    impl->source.file = platform::OpenRegularFileStream(path, error);
    if (!impl->source.file) {
        status = platform::Fail(platform::ErrorReason(error));
        return nullptr;
    }
    if (fseeko(impl->source.file, 0, SEEK_END) == 0)
        impl->source.fileSize = static_cast<std::int64_t>(ftello(impl->source.file));
    if (platform::Status started = impl->Start(); !started) {
        status = std::move(started);
        return nullptr;
    }
    return std::unique_ptr<VideoReader>(new VideoReader(std::move(impl)));
}

std::unique_ptr<VideoReader> VideoReader::OpenMemory(std::vector<std::uint8_t> bytes,
                                                     platform::Status& status) {
    auto impl = std::make_unique<Impl>();
    impl->source.bytes = std::move(bytes);
    if (platform::Status started = impl->Start(); !started) {
        status = std::move(started);
        return nullptr;
    }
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
    return impl_->current >= 0 ? impl_->held->width : 0;
}
std::int32_t VideoReader::Height() const {
    return impl_->current >= 0 ? impl_->held->height : 0;
}
std::int64_t VideoReader::Stride() const {
    return impl_->current >= 0 ? platform::DibStride(24, impl_->held->width) : 0;
}
const std::vector<std::uint8_t>& VideoReader::Rows() const {
    return impl_->HeldRows();
}
bool VideoReader::CopyFrameTo(std::uint8_t* rows) const {
    return impl_->CopyFrameTo(rows);
}
int VideoReader::LastSeekCount() const {
    return impl_->seekCount;
}
DemuxerLimits VideoReader::DemuxerLimitsHeld() const {
    return LimitsOf(impl_->fmt);
}
