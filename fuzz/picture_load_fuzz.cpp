// libFuzzer target for loading a picture by path, as File/Open, the recent-file list and the
// command line do: the file is the input. Either the document gains one picture whose pixel
// block and header fit its size and depth, or nothing changes and the reason is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document_scratch.h"
#include "picture/codec_load.h"
#include "picture/picture_files.h"
#include "platform/codec/codec_session.h"

namespace {

// Pictures whose checked header asks for more are skipped to keep the pace.
constexpr std::int64_t kFuzzPixelCap = std::int64_t{16} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        platform::CodecSession probe;
        if (probe.LoadBytes(std::vector<std::uint8_t>(data, data + size)).Ok() &&
            probe.Info().PixelBytes() > kFuzzPixelCap)
            return 0;
    }
    static DocumentScratch s("picture_load_fuzz.pic");
    BindCodecLibrary(*s.g);
    s.WriteInput(data, size);
    s.doc.DeleteAllPictures();
    const platform::Status opened = OpenPictureFile(s.doc, s.path);
    if (!opened) {
        if (s.g->nPictures != 0 || opened.message.empty()) std::abort();
        return 0;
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
    return 0;
}
