// Rendering the current picture with its objects and figures into an image file: the report's
// first image and the document's "save with drawing". The whole picture is drawn at 1:1 by the
// view's own routines, whatever the view's zoom and scroll, in bands of rows so that a large
// picture needs no surface of its full size.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "app/scene_painter.h"
#include "app/varnelview.h"
#include "picture/bgr_rows.h"
#include "picture/draw/draw_picture.h"
#include "picture/global_state.h"
#include "platform/codec/codec_library.h"
#include "platform/dib.h"
#include "platform/messages.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"

namespace {

using platform::CodecCode;
using platform::CodecFail;

// The largest 32-bit surface drawn on; a picture beyond it is drawn in bands of rows.
constexpr std::int64_t kSurfaceBytes = std::int64_t{256} << 20;

// Puts the picture at 1:1 at the surface's origin for the life of the scope, with the display
// copies that 1:1 needs; everything is given back as it was.
class OneToOne {
  public:
    OneToOne(CPicture0& pic, ScenePainter& painter, const CGlobalState& g)
        : pic_(pic), zoom_(pic.fZoom), x0_(pic.nX0), y0_(pic.nY0) {
        // A reduced copy cannot stand in for the pixels; a channel view or adjusted view needs
        // its copy at full size, made aside from the view's own.
        const bool ownCopy =
            pic.fZoom < 1.0f && ((pic.nChannel != 0 && pic.nBitCount != 8) || pic.bAdjusted != 0);
        pic.fZoom = 1.0f;
        pic.nX0 = 0;
        pic.nY0 = 0;
        if (!ownCopy) return;
        kept_ = true;
        dispInfo_ = std::move(pic.pDispInfo);
        dispBits_ = std::move(pic.pDispBits);
        adjusted_ = std::move(pic.pAdjustedBits);
        dispWidth_ = pic.nDispWidth;
        dispHeight_ = pic.nDispHeight;
        painter.DisplayCopy(pic);
        if (pic.bAdjusted != 0) painter.LevelsToDisplay(pic, g.levels);
    }
    ~OneToOne() {
        pic_.fZoom = zoom_;
        pic_.nX0 = x0_;
        pic_.nY0 = y0_;
        if (!kept_) return;
        pic_.pDispInfo = std::move(dispInfo_);
        pic_.pDispBits = std::move(dispBits_);
        pic_.pAdjustedBits = std::move(adjusted_);
        pic_.nDispWidth = dispWidth_;
        pic_.nDispHeight = dispHeight_;
    }
    OneToOne(const OneToOne&) = delete;
    OneToOne& operator=(const OneToOne&) = delete;

  private:
    CPicture0& pic_;
    float zoom_;
    std::int32_t x0_, y0_;
    bool kept_ = false;
    platform::OwnedArray<platform::BitmapInfo> dispInfo_;
    platform::ByteBuffer dispBits_;
    platform::ByteBuffer adjusted_;
    std::int32_t dispWidth_ = 0, dispHeight_ = 0;
};

}  // namespace

platform::Status CVarnelView::RenderPictureWithDrawing(CGlobalState& g, CPicture0& pic,
                                                       platform::WorkBlock& rows, int bandRows,
                                                       int marginRows) {
    const std::int32_t w = pic.nWidth;
    const std::int32_t h = pic.nHeight;
    if (!platform::PictureSizeAllowed(24, w, h))
        return CodecFail(CodecCode::kTooLarge, platform::msg::kPictureSizeOutOfLimits);
    const std::int64_t stride = platform::DibStride(24, w);
    if (!rows.Borrow(static_cast<std::size_t>(stride * h))) return CodecFail(CodecCode::kNoMemory);
    if (bandRows <= 0) {
        const std::int64_t fit = kSurfaceBytes / (std::int64_t{4} * w);
        bandRows = fit >= h ? h : static_cast<int>(std::max<std::int64_t>(fit - marginRows, 256));
    }
    bandRows = std::min(bandRows, h);
    marginRows = bandRows < h ? std::max(marginRows, 0) : 0;
    // The surface and the rows are work blocks: a fresh 64 MB block costs more in page faults
    // than the drawing, and the next export of the same size finds them in memory.
    const std::int64_t surfaceRows = std::int64_t{bandRows} + marginRows;
    platform::WorkBlock surfaceBits;
    if (!surfaceBits.Borrow(static_cast<std::size_t>(surfaceRows * 4 * w)))
        return CodecFail(CodecCode::kNoMemory);
    QImage surface(surfaceBits.data(), w, static_cast<int>(surfaceRows),
                   static_cast<qsizetype>(4) * w, QImage::Format_RGB32);
    if (surface.isNull()) return CodecFail(CodecCode::kNoMemory);

    pic.bObjCrosses = g.bObjCrosses;
    OneToOne place(pic, *painter_, g);
    const QColor background(platform::RedOf(kSceneBackground), platform::GreenOf(kSceneBackground),
                            platform::BlueOf(kSceneBackground));
    // Where the picture sets every pixel of its rows, the background is needed only below it.
    const bool covered = !pic.pBits.empty() && PictureCoversItsRect(pic);
    for (std::int32_t top = 0; top < h; top += bandRows) {
        // A band after the first is drawn with the margin's rows above it, so whatever the
        // routines place by halving view coordinates (labels) lies where it lies in one piece.
        const std::int32_t above = top == 0 ? 0 : marginRows;
        if (!covered) {
            surface.fill(background);
        } else {
            for (std::int64_t y = std::int64_t{above} + h - top; y < surfaceRows; ++y) {
                auto* line = reinterpret_cast<QRgb*>(surfaceBits.data() + y * 4 * w);
                std::fill(line, line + w, background.rgb());
            }
        }
        {
            QPainter painter(&surface);
            platform::DeviceContext dc(painter);
            // Every routine places the picture by its origin: the surface shows rows from
            // top - above.
            pic.nY0 = above - top;
            if (!pic.pBits.empty()) painter_->Picture(dc, pic);
            if (g.bShowObjects != 0) painter_->Objects(dc, pic);
            painter_->Figures(dc, g, pic);
        }
        const std::int32_t count = std::min(bandRows, h - top);
        for (std::int32_t r = 0; r < count; ++r) {
            const auto* src =
                reinterpret_cast<const std::uint8_t*>(surface.constScanLine(above + r));
            // Screen row top + r is the file's row h - 1 - (top + r), counted from the bottom.
            std::uint8_t* dst = rows.data() + stride * (h - 1 - (top + r));
            BgrFromBgrxRow(src, dst, w);
            std::memset(dst + 3 * std::int64_t{w}, 0, static_cast<std::size_t>(stride - 3 * w));
        }
    }
    return platform::CodecOk();
}

platform::Status CVarnelView::SavePictureWithDrawing(CGlobalState& g, const std::string& path) {
    if (g.nPictures <= 0 || !g.pPictures) return platform::CodecOk();
    if (g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return platform::CodecOk();
    CPicture0& pic = g.pPictures[g.nCurPicture];
    const platform::CodecLibrary* lib = g.pfnImageDll;
    if (!lib) return CodecFail(CodecCode::kNoLibrary);

    g.hReportBitmap.reset();
    g.nReportImageWidth = 0;
    g.nReportImageHeight = 0;
    platform::WorkBlock rows;
    if (platform::Status st = RenderPictureWithDrawing(g, pic, rows); !st.Ok()) return st;
    g.nReportImageWidth = pic.nWidth;
    g.nReportImageHeight = pic.nHeight;
    if (platform::Status st = lib->CreateImage0(pic.nWidth, pic.nHeight); !st.Ok()) return st;
    return lib->SaveJPG24(path.c_str(), rows.data(), rows.size(), pic.nWidth, pic.nHeight);
}
