// libFuzzer target for opening an .idfx file into the document ("Открыть *.idfx ..."): the file
// chosen is the input. Either the document gains one picture whose pixels, header and figures
// are sound (types 0..9, points within a picture size of the picture, texts terminated, finite
// measures, the figure mirror in step), or nothing changes and the operator is told why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document_scratch.h"

namespace {

bool Near(std::int32_t v, std::int32_t size) {
    return v >= -std::int64_t{size} && v < 2 * std::int64_t{size};
}

void CheckPicture(const CPicture0& pic) {
    if (pic.nBpp != 8 && pic.nBpp != 24) std::abort();
    if (!pic.pbi ||
        static_cast<std::int64_t>(pic.pBits.size()) != pic.Stride(pic.nBpp) * pic.nHeight)
        std::abort();
    if (pic.nFigs != static_cast<std::int32_t>(pic.figs.size())) std::abort();
    if (pic.nFigs > 0 && pic.pFigs != pic.figs.data()) std::abort();
    for (const CFig& f : pic.figs) {
        if (f.nType < kFigRectangle || f.nType > kFigAngle) std::abort();
        if (!std::memchr(f.szText, 0, sizeof f.szText)) std::abort();
        for (float v :
             {f.fPerimeter, f.fArea, f.fPerimeterCal, f.fAreaCal, f.fWidthCal, f.fHeightCal})
            if (!std::isfinite(v)) std::abort();
        if (!Near(f.nX1, pic.nWidth) || !Near(f.nX2, pic.nWidth) || !Near(f.nY1, pic.nHeight) ||
            !Near(f.nY2, pic.nHeight))
            std::abort();
        for (std::int32_t i = 0; i < f.nPoints; ++i) {
            const FigPoint p = f.pPoints[static_cast<std::size_t>(i)];
            if (!Near(p.x, pic.nWidth) || !Near(p.y, pic.nHeight)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DocumentScratch s("idfx_document_fuzz.idfx");
    s.g->params.nScalePixels = 100;
    s.g->params.fScaleValue = 100.0f;
    s.WriteInput(data, size);
    s.doc.DeleteAllPictures();
    s.ui.messages.clear();
    s.ui.files.push_back(s.path);
    s.doc.OnOpenIdfx();
    if (s.g->nPictures == 0) {
        if (s.ui.messages.size() != 1) std::abort();  // the refusal, said once
        return 0;
    }
    if (s.g->nPictures != 1 || s.ui.messages.size() > 1) std::abort();
    CheckPicture(s.g->pPictures[0]);
    return 0;
}
