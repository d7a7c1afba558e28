// libFuzzer target for the picture snapshot (.sav) reader and the road that restores one into a
// picture: any bytes either read into a header within the caps at one of the view's zoom steps
// with all its rows, written back to the same leading bytes (all of them unless the reader
// notes bytes it left out), or fail without touching the output. Restored from a file, a sound
// snapshot replaces the picture by one with its size, depth, zoom, header and display copy; a
// refused one leaves the picture as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "picture/snapshot_file.h"
#include "platform/scripted_ui.h"
#include "platform/ui_services.h"
#include "scratch.h"

namespace {

struct Scratch {
    std::string path = (fuzz::ScratchFolder() / "sav_fuzz.sav").string();
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    platform::ScriptedUi ui;
    Scratch() { platform::SetUi(&ui); }
    ~Scratch() { std::filesystem::remove(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MemorySource src(std::span<const std::uint8_t>(data, size));
    SnapshotHeader h;
    h.nWidth = -77;
    platform::ByteBuffer pixels;
    const platform::Status st = ReadSnapshot(src, h, pixels);
    if (!st) {
        if (h.nWidth != -77 || pixels.size() != 0 || st.message.empty()) std::abort();
    } else {
        CPicture0 pic;
        pic.nWidth = h.nWidth;
        pic.nHeight = h.nHeight;
        pic.nBpp = h.nBpp;
        pic.nX0 = h.nX0;
        pic.nY0 = h.nY0;
        pic.fZoom = h.fZoom;
        pic.pBits = std::move(pixels);
        std::vector<std::uint8_t> out;
        if (!SerializeSnapshot(pic, out) || out.size() > size) std::abort();
        if (!std::equal(out.begin(), out.end(), data)) std::abort();
        if ((out.size() == size) != st.message.empty()) std::abort();
    }

    // The restore road: the file into a picture that holds something already.
    static Scratch s;
    fuzz::ClearUi(s.ui);
    fuzz::WriteFile(s.path, data, size);
    CPicture0 pic;
    pic.nWidth = 3;
    pic.nHeight = 2;
    pic.nBpp = 8;
    pic.fZoom = 1.0f;
    if (!pic.pBits.Allocate(8)) std::abort();
    const platform::Status restored = LoadPictureFile(*s.g, pic, s.path);
    if (static_cast<bool>(restored) != static_cast<bool>(st)) std::abort();
    if (!restored) {
        if (pic.nWidth != 3 || pic.nHeight != 2 || pic.pBits.size() != 8) std::abort();
        return 0;
    }
    if (pic.nWidth != h.nWidth || pic.nHeight != h.nHeight || pic.nBpp != h.nBpp ||
        pic.fZoom != h.fZoom || !pic.pbi || pic.nX0 != 0 || pic.nY0 != 0)
        std::abort();
    return 0;
}
