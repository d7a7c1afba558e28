#include "platform/codec/jpeg_stream.h"

// jpeglib.h needs FILE declared first.
#include <cstdio>
// Separated: jpeglib.h needs what cstdio declares.
#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;
// TurboJPEG's limit on a progressive file's scans (TJFLAG_LIMITSCANS).
constexpr int kMaxScans = 500;

// TurboJPEG's error handling: errors leave through longjmp, warnings mark the result (and stop
// the decode when asked to), the last message is kept.
struct Errors {
    jpeg_error_mgr pub{};
    std::jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int) = nullptr;
    bool warning = false;
    bool stopOnWarning = false;
    char message[JMSG_LENGTH_MAX] = {};
};

Errors* ErrorsOf(j_common_ptr c) {
    return reinterpret_cast<Errors*>(c->err);
}

void OnOutput(j_common_ptr c) {
    (*c->err->format_message)(c, ErrorsOf(c)->message);
}

[[noreturn]] void OnErrorExit(j_common_ptr c) {
    (*c->err->output_message)(c);
    std::longjmp(ErrorsOf(c)->jump, 1);
}

void OnEmit(j_common_ptr c, int level) {
    Errors* e = ErrorsOf(c);
    e->standardEmit(c, level);
    if (level < 0) {
        e->warning = true;
        if (e->stopOnWarning) std::longjmp(e->jump, 1);
    }
}

void OnProgress(j_common_ptr c) {
    if (!c->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(c)->input_scan_number <= kMaxScans)
        return;
    Errors* e = ErrorsOf(c);
    std::snprintf(e->message, sizeof e->message, "Progressive JPEG image has more than %d scans",
                  kMaxScans);
    e->warning = false;
    std::longjmp(e->jump, 1);
}

// The file a piece at a time; past its end, as TurboJPEG's memory source does, an end marker
// with a warning each time more is asked for.
struct Source {
    jpeg_source_mgr pub{};  // empty: the first read fills it
    SourceReader* in = nullptr;
    std::uint8_t* buffer = nullptr;
    std::size_t piece = 0;  // the buffer's bytes
};

const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};

Source* SourceOf(j_decompress_ptr c) {
    return reinterpret_cast<Source*>(c->src);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr c) {
    Source* s = SourceOf(c);
    const std::size_t n = s->in->Read(s->buffer, s->piece);
    if (n == 0) {
        WARNMS(c, JWRN_JPEG_EOF);
        s->pub.next_input_byte = kEndMarker;
        s->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInput(j_decompress_ptr c, long count) {
    Source* s = SourceOf(c);
    if (count <= 0) return;
    auto n = static_cast<std::uint64_t>(count);
    if (n > s->pub.bytes_in_buffer) {
        // The bytes in the file are passed over unread; past its end, end markers stand in.
        n -= s->pub.bytes_in_buffer;
        s->pub.bytes_in_buffer = 0;
        const std::uint64_t size = s->in->Source().Size(), at = s->in->Position();
        const std::uint64_t inFile = std::min(n, at < size ? size - at : 0);
        s->in->Skip(inFile);
        n -= inFile;
        while (n > s->pub.bytes_in_buffer) {
            n -= s->pub.bytes_in_buffer;
            FillInput(c);
        }
    }
    s->pub.next_input_byte += n;
    s->pub.bytes_in_buffer -= static_cast<std::size_t>(n);
}

// Everything the decode changes, outside the function that calls setjmp.
struct PassState {
    jpeg_decompress_struct d{};
    Errors err;
    Source src;
    jpeg_progress_mgr progress{};
    JSAMPROW* rows = nullptr;  // one pointer per output row, bottom-up
    bool created = false;
    bool sizeDiffers = false;
};

// False when the decoder stopped with an error (or a warning it was asked to stop on).
bool RunPass(PassState& s, const JpegPass& pass) {
    if (setjmp(s.err.jump)) return false;
    // The error handler is in place before the decoder is made: making it may fail.
    s.d.err = &s.err.pub;
    jpeg_create_decompress(&s.d);
    s.created = true;
    s.d.src = &s.src.pub;
    s.d.progress = &s.progress;
    jpeg_read_header(&s.d, TRUE);
    s.d.out_color_space = pass.pixelFormat == TJPF_GRAY ? JCS_GRAYSCALE : JCS_EXT_BGR;
    s.d.scale_num = 1;
    s.d.scale_denom = static_cast<unsigned>(pass.scaleDenom);
    jpeg_start_decompress(&s.d);
    if (s.d.output_width != static_cast<JDIMENSION>(pass.width) ||
        s.d.output_height != static_cast<JDIMENSION>(pass.height)) {
        s.sizeDiffers = true;
        return false;
    }
    while (s.d.output_scanline < s.d.output_height)
        jpeg_read_scanlines(&s.d, s.rows + s.d.output_scanline,
                            s.d.output_height - s.d.output_scanline);
    jpeg_finish_decompress(&s.d);
    return true;
}

}  // namespace

JpegPassResult DecodeJpegPass(ByteSource& file, const JpegPass& pass) {
    JpegPassResult result;
    if (!pass.rows || pass.width <= 0 || pass.height <= 0) return result;
    // A piece at a time, or the whole file when it is smaller.
    const auto piece = static_cast<std::size_t>(std::clamp<std::uint64_t>(file.Size(), 1, kPiece));
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[piece]);
    const std::unique_ptr<JSAMPROW[]> rows(new (std::nothrow)
                                               JSAMPROW[static_cast<std::size_t>(pass.height)]);
    if (!buffer || !rows) return result;
    for (std::int32_t i = 0; i < pass.height; ++i)
        rows[i] = pass.rows + (pass.height - 1 - std::int64_t{i}) * pass.stride;
    SourceReader in(file, 0, piece);
    PassState s;
    s.rows = rows.get();
    jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnErrorExit;
    s.err.pub.output_message = OnOutput;
    s.err.standardEmit = s.err.pub.emit_message;
    s.err.pub.emit_message = OnEmit;
    s.err.stopOnWarning = pass.stopOnWarning;
    s.src.pub.init_source = InitSource;
    s.src.pub.fill_input_buffer = FillInput;
    s.src.pub.skip_input_data = SkipInput;
    s.src.pub.resync_to_restart = jpeg_resync_to_restart;
    s.src.pub.term_source = TermSource;
    s.src.in = &in;
    s.src.buffer = buffer.get();
    s.src.piece = piece;
    s.progress.progress_monitor = OnProgress;
    const bool finished = RunPass(s, pass);
    if (s.created) jpeg_destroy_decompress(&s.d);
    result.warning = s.err.warning;
    result.ok = finished && !s.err.warning;
    result.message = s.sizeDiffers ? "JPEG size differs from its header" : s.err.message;
    return result;
}

bool ReadJpegHead(ByteSource& file, std::vector<std::uint8_t>& head) {
    constexpr std::size_t kMaxHead = std::size_t{16} << 20;
    head.clear();
    SourceReader in(file, 0, std::size_t{64} << 10);
    try {
        const auto take = [&](std::size_t n) {
            const std::size_t old = head.size();
            head.resize(old + n);
            const std::size_t got = in.Read(head.data() + old, n);
            head.resize(old + got);
            return got == n;
        };
        if (!take(2)) return true;
        // Markers as the decoder reads them: bytes before a marker's 0xFF are passed over, fill
        // bytes 0xFF too; markers without a length stand alone.
        while (head.size() < kMaxHead) {
            if (!take(1)) return true;
            if (head.back() != 0xFF) continue;
            do {
                if (!take(1)) return true;
            } while (head.back() == 0xFF);
            const std::uint8_t marker = head.back();
            if (marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
            if (marker == 0xD9 || !take(2)) return true;
            const std::size_t length =
                (std::size_t{head[head.size() - 2]} << 8) | head[head.size() - 1];
            if (length < 2 || !take(std::min(length - 2, kMaxHead)) || marker == 0xDA) return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace platform
