#include "platform/codec/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace platform {

namespace {

struct GifMemory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* m = static_cast<GifMemory*>(gif->UserData);
    if (n <= 0 || m->pos >= m->size) return 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), m->size - m->pos);
    std::memcpy(out, m->data + m->pos, k);
    m->pos += k;
    return static_cast<int>(k);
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

// Opens the file and stops at the first frame's descriptor; fills info from it.
CodecStatus OpenFirstFrame(std::span<const std::uint8_t> file, GifMemory& m, GifHandle& gif,
                           ImageInfo& info) {
    info = ImageInfo{};
    if (!HasGifSignature(file)) return CodecFail(CodecCode::kUnknownFormat);
    m = GifMemory{file.data(), file.size(), 0};
    int err = 0;
    gif.reset(DGifOpen(&m, ReadFromMemory, &err));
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
        return CodecFail(CodecCode::kCorrupt, "в файле GIF нет изображения");
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return CodecFail(CodecCode::kCorrupt, GifError(gif->Error));
    const GifImageDesc& d = gif->Image;
    if (CodecStatus st = CheckImageSize(8, d.Width, d.Height); !st.Ok()) return st;
    info.width = d.Width;
    info.height = d.Height;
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
    }
    return CodecOk();
}

}  // namespace

bool HasGifSignature(std::span<const std::uint8_t> head) {
    return head.size() >= 6 && std::memcmp(head.data(), "GIF8", 4) == 0 &&
           (head[4] == '7' || head[4] == '9') && head[5] == 'a';
}

CodecStatus ReadGifInfo(std::span<const std::uint8_t> file, ImageInfo& info) {
    GifMemory m{};
    GifHandle gif;
    return OpenFirstFrame(file, m, gif, info);
}

CodecStatus DecodeGif(std::span<const std::uint8_t> file, const ImageInfo& info, std::uint8_t* dst,
                      std::size_t dstSize) {
    if (!dst || dstSize < static_cast<std::uint64_t>(info.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument, "буфер точек меньше изображения");
    GifMemory m{};
    GifHandle gif;
    ImageInfo again;
    if (CodecStatus st = OpenFirstFrame(file, m, gif, again); !st.Ok()) return st;
    if (again.width != info.width || again.height != info.height)
        return CodecFail(CodecCode::kBadArgument, "файл GIF изменился после чтения заголовка");

    const std::int64_t stride = info.Stride();
    const std::int32_t h = info.height;
    // Rows come top-down, interlaced files in four passes.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const bool interlaced = gif->Image.Interlace;
    const int passes = interlaced ? 4 : 1;
    std::int64_t linesDone = 0;
    if (interlaced) std::memset(dst, 0, static_cast<std::size_t>(stride * h));
    for (int pass = 0; pass < passes; ++pass) {
        const int start = interlaced ? kStart[pass] : 0;
        const int step = interlaced ? kStep[pass] : 1;
        for (std::int32_t y = start; y < h; y += step) {
            std::uint8_t* row = dst + (h - 1 - y) * stride;
            if (DGifGetLine(gif.get(), row, info.width) == GIF_ERROR) {
                const std::string why = GifError(gif->Error);
                if (linesDone == 0) return CodecFail(CodecCode::kCorrupt, why);
                if (!interlaced) {
                    // This row and the ones below it in the file are missing.
                    for (std::int32_t k = y; k < h; ++k)
                        std::memset(dst + (h - 1 - k) * stride, 0,
                                    static_cast<std::size_t>(stride));
                } else {
                    std::memset(row, 0, static_cast<std::size_t>(stride));
                }
                return CodecFail(CodecCode::kIncomplete, why);
            }
            if (stride > info.width)
                std::memset(row + info.width, 0, static_cast<std::size_t>(stride - info.width));
            ++linesDone;
        }
    }
    return CodecOk();
}

}  // namespace platform
