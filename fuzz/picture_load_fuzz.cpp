// libFuzzer target for loading a picture by path, as File/Open, the recent-file list and the
// command line do: the file is the input. Either the document gains one picture whose pixel
// block and header fit its size and depth, or nothing changes and the reason is given. After
// each input a sound file of every format still opens, quietly, to the picture it opened to
// first (sound_pictures_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document_scratch.h"
#include "picture/codec_load.h"
#include "picture/picture_files.h"
#include "platform/codec/codec_session.h"
#include "sound_pictures_check.h"

namespace {

// Pictures whose checked header asks for more are skipped to keep the pace.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;

DocumentScratch& Scratch() {
    static DocumentScratch s("picture_load_fuzz.pic");
    return s;
}

// A sound file opened by the same road and document, under its own name (a BMP takes the BMP
// road): its picture, or nothing when it did not open quietly.
fuzz::DecodedPicture OpenSound(const testing_support::DamagedPicture& p) {
    DocumentScratch& s = Scratch();
    const std::string path = (fuzz::ScratchFolder() / p.name).string();
    fuzz::WriteFile(path, p.bytes.data(), p.bytes.size());
    fuzz::ClearUi(s.ui);
    s.doc.DeleteAllPictures();
    fuzz::DecodedPicture out;
    if (OpenPictureFile(s.doc, path).Ok() && s.g->nPictures == 1 && s.ui.messages.empty()) {
        const CPicture0& pic = s.g->pPictures[0];
        const auto rowBytes = static_cast<std::size_t>(pic.Stride(pic.nBpp) * pic.nHeight);
        if (pic.pBits.size() >= rowBytes)
            out = fuzz::DecodedBytes(pic.nWidth, pic.nHeight, pic.nBpp, pic.pBits.data(), rowBytes,
                                     pic.pbi ? pic.pbi->bmiColors : nullptr);
    }
    s.doc.DeleteAllPictures();
    std::filesystem::remove(path);
    return out;
}

void Open(const std::uint8_t* data, std::size_t size) {
    {
        platform::CodecSession probe;
        if (probe.LoadBytes(std::vector<std::uint8_t>(data, data + size)).Ok() &&
            probe.Info().PixelBytes() > kFuzzPixelCap)
            return;
    }
    DocumentScratch& s = Scratch();
    s.WriteInput(data, size);
    s.doc.DeleteAllPictures();
    const platform::Status opened = OpenPictureFile(s.doc, s.path);
    if (!opened) {
        if (s.g->nPictures != 0 || opened.message.empty()) std::abort();
        return;
    }
    if (s.g->nPictures < 1) std::abort();
    for (std::int32_t i = 0; i < s.g->nPictures; ++i) {
        const CPicture0& pic = s.g->pPictures[i];
        if (pic.nBpp != 8 && pic.nBpp != 24) std::abort();
        if (!pic.pbi || pic.pbih->biWidth != pic.nWidth || pic.pbih->biHeight != pic.nHeight)
            std::abort();
        if (static_cast<std::int64_t>(pic.pBits.size()) < pic.Stride(pic.nBpp) * pic.nHeight)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BindCodecLibrary(*Scratch().g);
    static const fuzz::SoundPicturesCheck sounds(OpenSound);
    Open(data, size);
    sounds();
    return 0;
}
