#include "platform/codec/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/messages.h"

namespace platform {

namespace {

// giflib asks for a few bytes at a time (a sub-block of at most 255): they come from a buffer
// that is filled a piece of the file at a time.
int ReadFromSource(GifFileType* gif, GifByteType* out, int n) {
    auto* in = static_cast<SourceReader*>(gif->UserData);
    if (n <= 0) return 0;
    return static_cast<int>(in->Read(out, static_cast<std::size_t>(n)));
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string GifError(int code) {
    const char* s = GifErrorString(code);
    return s ? s : "GIF error";
}

// Where the first frame lies on the picture, the index of the picture's background, and what
// placing the frame left out or made up (the damage the decode reports).
struct GifFrame {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t background = 0;
    std::string damage;
};

// The bytes of compressed pixels of the frame whose data starts at pos (its sub-blocks, as far
// as the file goes), counted up to `enough`.
std::uint64_t LzwBytes(ByteSource& file, std::uint64_t pos, std::uint64_t enough) {
    SourceReader in(file, pos, std::size_t{64} << 10);
    const std::uint64_t size = file.Size();
    std::uint64_t total = 0;
    std::uint8_t n = 0;
    while (total < enough && in.Read(&n, 1) == 1 && n != 0) {
        total += std::min<std::uint64_t>(n, size > in.Position() ? size - in.Position() : 0);
        in.Skip(n);
    }
    return total;
}

// A code of w bits stands for at most 2^w pixels (the table holds fewer than 2^w strings, each
// at most one longer than the one before it), so the most a bit gives is 4096 / 12 pixels, at
// the widest codes: 2731 pixels a byte.
constexpr std::uint64_t kLzwMaxRatio = 2731;

// The canvas may add at most this much background around a frame smaller than itself (or as
// much as the frame's own area): more is taken for a damaged screen size.
constexpr std::int64_t kMaxCanvasMargin = std::int64_t{16} << 20;

// One more reason the picture is damaged, after those before it.
void AddDamage(std::string& damage, const std::string& why) {
    damage += (damage.empty() ? "" : "\n") + why;
}

// Opens the file and stops at the first frame's descriptor; fills info (the picture: the
// canvas with the frame on it) and the frame's place.
Status OpenFirstFrame(SourceReader& in, GifHandle& gif, ImageInfo& info, GifFrame& frame) {
    info = ImageInfo{};
    frame = GifFrame{};
    std::uint8_t head[6] = {};
    if (!HasGifSignature({head, in.Source().ReadAt(0, head, sizeof head)}))
        return CodecFail(CodecCode::kUnknownFormat);
    int err = 0;
    gif.reset(DGifOpen(&in, ReadFromSource, &err));
    if (!gif) return CodecFail(CodecCode::kCorrupt, GifError(err));
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return CodecFail(CodecCode::kCorrupt, GifError(gif->Error));
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                return CodecFail(CodecCode::kCorrupt, GifError(gif->Error));
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    return CodecFail(CodecCode::kCorrupt, GifError(gif->Error));
            }
            continue;
        }
        return CodecFail(CodecCode::kCorrupt, msg::kNoGifImage);
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return CodecFail(CodecCode::kCorrupt, GifError(gif->Error));
    const GifImageDesc& d = gif->Image;
    if (Status st = CheckImageSize(8, d.Width, d.Height); !st.Ok()) return st;
    frame.width = d.Width;
    frame.height = d.Height;

    // The frame is drawn on the logical screen at its place. A screen that does not hold the
    // frame, or would be mostly background, is damaged: the frame alone is the picture then.
    const std::int64_t screen = std::int64_t{gif->SWidth} * gif->SHeight;
    const std::int64_t area = std::int64_t{d.Width} * d.Height;
    const bool onScreen = d.Left >= 0 && d.Top >= 0 &&
                          std::int64_t{d.Left} + d.Width <= gif->SWidth &&
                          std::int64_t{d.Top} + d.Height <= gif->SHeight;
    if (onScreen && screen - area <= std::max(area, kMaxCanvasMargin)) {
        if (Status st = CheckImageSize(8, gif->SWidth, gif->SHeight); !st.Ok()) return st;
        info.width = gif->SWidth;
        info.height = gif->SHeight;
        frame.left = d.Left;
        frame.top = d.Top;
    } else {
        info.width = d.Width;
        info.height = d.Height;
        frame.damage = onScreen
                           ? msg::GifScreenMostlyEmpty(gif->SWidth, gif->SHeight, d.Width, d.Height)
                           : msg::GifFrameOffScreen(d.Left, d.Top, d.Width, d.Height, gif->SWidth,
                                                    gif->SHeight);
    }
    info.bits = 8;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (map && map->Colors && map->ColorCount > 0 && map->ColorCount <= 256) {
        for (int i = 0; i < map->ColorCount; ++i) {
            const GifColorType& c = map->Colors[i];
            info.palette[i] = RgbQuad{c.Blue, c.Green, c.Red, 0};
        }
        info.paletteEntries = map->ColorCount;
    } else {
        FillGreyRamp(info.palette);
        info.paletteEntries = 256;
        AddDamage(frame.damage, msg::kGifNoColourTable);
    }
    // The background colour is an entry of the global table; a frame with its own table, or a
    // file without one, gets 0.
    if (!d.ColorMap && map && gif->SBackGroundColor < map->ColorCount)
        frame.background = static_cast<std::uint8_t>(gif->SBackGroundColor);
    // A background past the global table is made up (colour 0): damage where the picture shows
    // it, around a frame smaller than the screen. One nobody sees is harmless.
    const ColorMapObject* global = gif->SColorMap;
    const bool backgroundShown = frame.width != info.width || frame.height != info.height;
    if (backgroundShown && global && gif->SBackGroundColor >= global->ColorCount)
        AddDamage(frame.damage,
                  msg::GifBackgroundPastTable(gif->SBackGroundColor, global->ColorCount));

    const std::uint64_t pixels = static_cast<std::uint64_t>(area);
    const std::uint64_t need = pixels > 4096 ? (pixels - 4096) / kLzwMaxRatio : 0;
    return CheckClaimAgainstFile(info, LzwBytes(in.Source(), in.Position(), need), need);
}

}  // namespace

bool HasGifSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 6 && std::memcmp(head.data(), "GIF8", 4) == 0 &&
           (head[4] == '7' || head[4] == '9') && head[5] == 'a';
}

Status ReadGifInfo(ByteSource& file, ImageInfo& info) {
    SourceReader in(file, 0, std::size_t{64} << 10);
    GifHandle gif;
    GifFrame frame;
    return OpenFirstFrame(in, gif, info, frame);
}

Status DecodeGif(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize) {
    if (!dst || dstSize < static_cast<std::uint64_t>(info.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
    // Declared before the handle, which reads through it until it is closed.
    SourceReader in(file);
    GifHandle gif;
    ImageInfo again;
    GifFrame f;
    if (Status st = OpenFirstFrame(in, gif, again, f); !st.Ok()) return st;
    if (again.width != info.width || again.height != info.height)
        return CodecFail(CodecCode::kBadArgument, msg::FileChangedAfterHeader("GIF"));

    const std::int64_t stride = info.Stride();
    const std::int32_t h = info.height;
    const auto rowOf = [&](std::int32_t top) { return dst + (h - 1 - top) * stride; };
    const auto frameSpan = [&](std::int32_t y) { return rowOf(f.top + y) + f.left; };
    const auto width = static_cast<std::size_t>(f.width);
    // Around a frame smaller than the picture lies the background; row padding is zero.
    if (f.width != info.width || f.height != h) {
        for (std::int32_t top = 0; top < h; ++top) {
            std::uint8_t* row = rowOf(top);
            std::memset(row, f.background, static_cast<std::size_t>(info.width));
            std::memset(row + info.width, 0, static_cast<std::size_t>(stride - info.width));
        }
    } else if (stride > info.width) {
        for (std::int32_t top = 0; top < h; ++top)
            std::memset(rowOf(top) + info.width, 0, static_cast<std::size_t>(stride - info.width));
    }
    // Lines come top-down, interlaced frames in four passes; missing lines are zero.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const bool interlaced = gif->Image.Interlace;
    const int passes = interlaced ? 4 : 1;
    if (interlaced)
        for (std::int32_t y = 0; y < f.height; ++y) std::memset(frameSpan(y), 0, width);
    for (int pass = 0; pass < passes; ++pass) {
        const int start = interlaced ? kStart[pass] : 0;
        const int step = interlaced ? kStep[pass] : 1;
        for (std::int32_t y = start; y < f.height; y += step) {
            if (DGifGetLine(gif.get(), frameSpan(y), f.width) == GIF_ERROR) {
                Status st = CodecFail(CodecCode::kIncomplete, GifError(gif->Error));
                // This line and, in a plain frame, the ones after it are missing.
                const std::int32_t end = interlaced ? y + 1 : f.height;
                for (std::int32_t k = y; k < end; ++k) std::memset(frameSpan(k), 0, width);
                if (!f.damage.empty()) MarkDamaged(f.damage, st);
                return st;
            }
        }
    }
    Status st = CodecOk();
    if (!f.damage.empty()) MarkDamaged(f.damage, st);
    return st;
}

}  // namespace platform
