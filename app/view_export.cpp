// Rendering the current picture with its objects and figures into an image file: the report's
// first image and the document's "save with drawing".
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <memory>

#include "app/varnelview.h"
#include "picture/draw/dc_bitmaps.h"
#include "picture/picture_bitmaps.h"
#include "platform/codec/codec_library.h"
#include "platform/dib.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"

namespace {

using platform::CodecCode;
using platform::CodecFail;

// What the scene does not cover shows the background, whatever the surface held there.
void FillOutsideScene(platform::Bitmap& bmp, std::int32_t x1, std::int32_t y1) {
    const int bytes = bmp.bitsPixel / 8;
    const std::uint8_t bgr[3] = {platform::BlueOf(kSceneBackground),
                                 platform::GreenOf(kSceneBackground),
                                 platform::RedOf(kSceneBackground)};
    for (std::int32_t y = 0; y < bmp.height; ++y) {
        const std::int64_t sy = std::int64_t{y1} + y;
        const bool rowInside = sy >= 0 && sy < kSceneHeight;
        std::uint8_t* row = bmp.Row(y);
        for (std::int32_t x = 0; x < bmp.width; ++x) {
            const std::int64_t sx = std::int64_t{x1} + x;
            if (rowInside && sx >= 0 && sx < kSceneWidth) continue;
            std::memcpy(row + std::int64_t{bytes} * x, bgr, 3);
        }
    }
}

}  // namespace

platform::CodecStatus CVarnelView::SavePictureWithDrawing(CGlobalState& g,
                                                          const std::string& path) {
    if (g.nPictures <= 0 || !g.pPictures) return platform::CodecOk();
    if (g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return platform::CodecOk();
    CPicture0& pic = g.pPictures[g.nCurPicture];
    const platform::CodecLibrary* lib = g.pfnImageDll;
    if (!lib) return CodecFail(CodecCode::kNoLibrary);

    // The scene alone changes; the next paint composes it again.
    QPainter painter(&scene_);
    platform::DeviceContext dc(painter);
    dc.FillSolidRect(0, 0, kSceneWidth, kSceneHeight, kSceneBackground);
    pic.bObjCrosses = g.bObjCrosses;
    if (!pic.pBits.empty() && engine_.drawPicture) engine_.drawPicture(dc, pic);
    if (g.bShowObjects != 0 && engine_.drawObjects) engine_.drawObjects(dc, pic);
    if (engine_.drawFigures) engine_.drawFigures(dc, g, pic);

    g.hReportBitmap.reset();
    g.nReportImageWidth = 0;
    g.nReportImageHeight = 0;

    // The picture's pixel size at its view position, whatever its zoom.
    const std::int64_t x2 = std::int64_t{pic.nX0} + pic.nWidth - 1;
    const std::int64_t y2 = std::int64_t{pic.nY0} + pic.nHeight - 1;
    if (x2 > INT32_MAX || y2 > INT32_MAX)
        return CodecFail(CodecCode::kTooLarge, "изображение лежит за пределами поля рисования");
    std::uint8_t headers[kBmpHeadersSize] = {};
    std::int32_t w = 0, h = 0;
    FillBmpHeaders(headers, pic.nX0, pic.nY0, static_cast<std::int32_t>(x2),
                   static_cast<std::int32_t>(y2), w, h);
    if (w <= 0 || h <= 0)
        return CodecFail(CodecCode::kBadArgument, "ширина изображения меньше 4 точек");
    platform::Bitmap bmp = BitmapFromDCAligned(dc, pic.nX0, pic.nY0, static_cast<std::int32_t>(x2),
                                               static_cast<std::int32_t>(y2));
    if (!bmp.Valid() || bmp.width != w || bmp.height != h)
        return CodecFail(CodecCode::kTooLarge, "рисунок не удается скопировать");
    FillOutsideScene(bmp, pic.nX0, pic.nY0);

    // Bottom-up 24-bit rows (w is a multiple of 4, so rows need no padding).
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    platform::ByteBuffer rgb;
    if (!rgb.AllocateForOverwrite(rowBytes * static_cast<std::size_t>(h)))
        return CodecFail(CodecCode::kNoMemory);
    const int bytesPixel = bmp.bitsPixel / 8;
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* src = bmp.Row(h - 1 - r);
        std::uint8_t* dst = rgb.data() + rowBytes * static_cast<std::size_t>(r);
        for (std::int32_t x = 0; x < w; ++x)
            std::memcpy(dst + 3 * std::size_t(x), src + std::int64_t{bytesPixel} * x, 3);
    }
    g.nReportImageWidth = w;
    g.nReportImageHeight = h;
    g.hReportBitmap = std::make_shared<platform::Bitmap>(std::move(bmp));

    if (platform::CodecStatus st = lib->CreateImage0(w, h); !st.Ok()) return st;
    return lib->SaveJPG24(path.c_str(), rgb.data(), rgb.size(), w, h);
}

platform::CodecStatus ExportPictureImage(CGlobalState& g) {
    if (g.nPictures <= 0 || !g_pView) return platform::CodecOk();
    return g_pView->SavePictureWithDrawing(g, platform::FixedUtf8(g.szReportImage1));
}
