#include "picture/codec_load.h"

#include <algorithm>
#include <string>

#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/load_hooks.h"
#include "platform/codec/codec_library.h"
#include "platform/work_memory.h"

void BindCodecLibrary(CGlobalState& g) {
    g.pfnImageDll = &platform::CodecEntryPoints();
    g.hImageDll = 1;
    g.pfnImageDll->InitImage0();
}

platform::Status LoadCodecIntoWork(CGlobalState& g, const std::string& path) {
    using platform::CodecCode;
    using platform::CodecFail;
    g.picWork = CPicture0{};
    const platform::CodecLibrary* lib = g.pfnImageDll;
    if (!lib) return CodecFail(CodecCode::kNoLibrary);
    const auto fail = [&](platform::Status st) {
        lib->DestroyImage();
        g.picWork = CPicture0{};
        return st;
    };

    if (platform::Status st = lib->LoadJPG(path.c_str()); !st.Ok()) return fail(st);
    std::int32_t width = 0, height = 0, bits = 0;
    lib->GetWidth0(width);
    lib->GetHeight0(height);
    lib->GetBit24(bits);
    if (bits == 0) bits = 24;
    if (bits != 8 && bits != 24)
        return fail(CodecFail(CodecCode::kUnsupported, std::to_string(bits) + " bits per pixel"));
    if (width <= 0 || height <= 0) return fail(CodecFail(CodecCode::kCorrupt));
    if (!PictureSizeAllowed(bits, width, height)) return fail(CodecFail(CodecCode::kTooLarge));

    platform::RgbQuad table[256] = {};
    if (bits == 8) {
        if (platform::Status st = lib->GetColorTab(256, table); !st.Ok()) return fail(st);
    }
    CPicture0& pic = g.picWork;
    const auto size = static_cast<std::size_t>(platform::DibStride(bits, width) * height);
    // The decoder may work in room past the rows (a PNG's stream of rows is inflated in the
    // picture's own buffer); the room goes back once the rows are in place.
    std::size_t room = 0;
    lib->GetDecodeRoom(room);
    // Left unset: the decoder sets every byte (rows a damaged file lacks and row padding to 0).
    if (!pic.pBits.AllocateForOverwrite(size + room)) return fail(CodecFail(CodecCode::kNoMemory));
    const platform::Status pixels =
        lib->GetBitsRGB(pic.pBits.data(), pic.pBits.size(), width, height);
    if (!pixels.Usable()) return fail(pixels);
    pic.pBits.ShrinkTo(size);
    lib->DestroyImage();
    // The file's bytes and the decoder's rows were freed: their pages go back now, so the
    // resident size grows by the picture alone.
    platform::ReturnFreePages();

    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    // The custom palette changes only with a picture that loaded.
    const std::int32_t oldCustom = g.bCustomPalette;
    platform::RgbQuad oldTable[256];
    std::copy(std::begin(g.paletteCustom), std::end(g.paletteCustom), oldTable);
    g.bCustomPalette = bits == 8 ? 1 : 0;
    if (bits == 8) std::copy(std::begin(table), std::end(table), g.paletteCustom);
    if (!BuildWorkDibHeader(g) || !AllocAdjustedBuffer(pic)) {
        g.bCustomPalette = oldCustom;
        std::copy(std::begin(oldTable), std::end(oldTable), g.paletteCustom);
        g.picWork = CPicture0{};
        return CodecFail(CodecCode::kNoMemory);
    }
    ComputeLoadedVisibleRect(g, pic);
    return pixels;
}
