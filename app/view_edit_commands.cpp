// The view's editing commands: crop, the 24-to-8-bit conversion, copy and paste through the
// clipboard, the colour-channel views and the measured scale into the calibration table.
#include "app/mainfrm.h"
#include "app/scene_painter.h"
#include "app/varnelview.h"
#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/picture_bitmaps.h"
#include "picture/picture_utils.h"
#include "picture/processing_rect.h"
#include "picture/snapshot_file.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/qt/clipboard.h"
#include "platform/ui_services.h"
#include "processing/convert_to_8bit.h"

namespace {

// The figure type that the scale-to-table command requires; CanScaleToTableCell compares
// g_.nFigureType with it.
constexpr std::int32_t kLineTool = 2;
// Number of channel commands, registered as consecutive ids from kCmdChannelRgb; OnChannel rejects
// any index outside 0..4.
constexpr int kChannels = 5;

}  // namespace

// Each command goes to the router on the View route with its handler and, where given, the rule
// that enables it.
void CVarnelView::RegisterEditCommands() {
    using platform::CommandState;
    using platform::Route;
    // The update rule defaults to empty, so paste is registered with no enable rule.
    auto add = [this](int id, std::function<void()> handler,
                      std::function<void(CommandState&)> update = {}) {
        router_.Register(Route::View, id, std::move(handler), std::move(update));
    };
    add(
        platform::kCmdCrop, [this] { OnCropToRect(); },
        [this](CommandState& s) { s.enabled = CanCrop(); });
    add(
        platform::kCmdTo8Bit, [this] { OnConvert24To8(); },
        [this](CommandState& s) { s.enabled = CanConvert24To8(); });
    add(
        platform::kCmdEditCopy, [this] { OnEditCopy(); },
        [this](CommandState& s) { s.enabled = HasPictures(); });
    add(platform::kCmdEditPaste, [this] { OnEditPaste(); });
    // Channel k is bound to id kCmdChannelRgb + k, so the ids must be consecutive: k = 2 gives
    // kCmdChannelRgb + 2, which calls OnChannel(2).
    for (int k = 0; k < kChannels; ++k) {
        add(
            platform::kCmdChannelRgb + k, [this, k] { OnChannel(k); },
            [this](CommandState& s) { s.enabled = CanChooseChannel(); });
    }
    add(
        platform::kCmdScaleToTable, [this] { OnScaleToTableCell(); },
        [this](CommandState& s) {
            s.enabled = CanScaleToTableCell();
            // The calibration panel's button of the same work follows the same rule.
            if (frame_) frame_->EnablePutScaleButton(s.enabled);
        });
}

bool CVarnelView::CanCrop() const {
    return HasPictures() && !OverlayOn();
}

void CVarnelView::OnCropToRect() {
    CPicture0* pic = CurrentPicture();
    if (!pic || OverlayOn()) return;
    // The rectangle checks below read nRoiX1..nRoiY2 after this call, which is given
    // g_.bMarkedArea.
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    // An empty or inverted rectangle crops nothing: X2 == X1 or Y2 == Y1 returns here.
    if (pic->nRoiX2 <= pic->nRoiX1 || pic->nRoiY2 <= pic->nRoiY1) return;
    // Cropping to the whole picture changes nothing, so its figures and history stay.
    if (pic->nRoiX1 == 0 && pic->nRoiY1 == 0 && pic->nRoiX2 == pic->nWidth &&
        pic->nRoiY2 == pic->nHeight)
        return;
    {
        // The wait cursor lasts only for this block, so it is gone before the redraw.
        platform::WaitCursor wait;
        // The figures and the history belong to the old size: they go once the crop is done.
        if (!CropPicture(*pic)) {
            platform::Warn(platform::msg::kNoMemory);
            return;
        }
        // Figures and undo history are cleared only after a successful crop; on failure the
        // picture keeps both.
        doc_.DeleteAllFigs(g_.nCurPicture);
        ClearUndo(*pic);
        UpdateDisplayCopy(*pic);
        // An adjusted picture has its levels laid onto the fresh display copy again, or it would
        // show unadjusted.
        if (pic->bAdjusted == 1) painter_->LevelsToDisplay(*pic, g_.levels);
    }
    OnRedrawView();
    if (frame_) frame_->RefillVisibleTables(true);
}

bool CVarnelView::CanConvert24To8() const {
    const CPicture0* pic = CurrentPicture();
    // Only a 24-bit picture with pixels, and no overlay, can be converted.
    return pic && !pic->pBits.empty() && pic->nBpp == 24 && !OverlayOn();
}

void CVarnelView::OnConvert24To8() {
    if (!CanConvert24To8()) return;
    // The snapshot is what brings the colours back: without it the conversion is not run.
    const platform::Status saved = SaveCurrentPicture(g_);
    if (!saved) {
        platform::Warn(platform::msg::NotConverted(saved.message), platform::MsgIcon::Error);
        return;
    }
    CPicture0* pic = CurrentPicture();
    // A failed conversion warns but still redraws and refills the tables.
    if (!ConvertTo8Bit(*pic)) platform::Warn(platform::msg::kNoMemory);
    OnRedrawView();
    if (frame_) frame_->RefillVisibleTables(true);
}

void CVarnelView::OnEditCopy() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    platform::PutBitmapOnClipboard(BitmapFromPicture(*pic));
}

void CVarnelView::OnEditPaste() {
    const platform::Bitmap bitmap = platform::BitmapFromClipboard();
    if (!bitmap.Valid()) return;
    // The work picture is cleared before filling and again on failure, so no half-filled picture
    // is left in it.
    g_.picWork = CPicture0{};
    if (!PictureFromBitmap(bitmap, g_.picWork) || !AllocAdjustedBuffer(g_.picWork)) {
        g_.picWork = CPicture0{};
        return;
    }
    // The pasted picture becomes the current one at the last index: with 3 pictures, nCurPicture
    // becomes 2; the guard keeps it from going to -1.
    doc_.AddWorkPicture();
    if (g_.nPictures > 0) g_.nCurPicture = g_.nPictures - 1;
    OnRedrawView();
    if (frame_) frame_->RefillVisibleTables(true);
}

bool CVarnelView::CanChooseChannel() const {
    const CPicture0* pic = CurrentPicture();
    return pic && !pic->pBits.empty() && pic->nBpp == 24 && !OverlayOn();
}

void CVarnelView::OnChannel(int channel) {
    // Out-of-range indices and pictures that allow no channel choice change nothing.
    if (channel < 0 || channel >= kChannels || !CanChooseChannel()) return;
    CPicture0& pic = *CurrentPicture();
    pic.nChannel = channel;
    g_.nFrameChannel = channel;  // new frames of a sequence take it
    UpdateDisplayCopy(pic);
    if (pic.bAdjusted == 1) painter_->LevelsToDisplay(pic, g_.levels);
    // Exactly one channel command ends up checked, the chosen one.
    for (int k = 0; k < kChannels; ++k)
        router_.SetChecked(platform::kCmdChannelRgb + k, k == channel);
    OnRedrawView();
}

bool CVarnelView::CanScaleToTableCell() const {
    // Enabled only in draw mode with the line tool chosen and at least one picture.
    return g_.bDrawMode != 0 && g_.nFigureType == kLineTool && HasPictures();
}

void CVarnelView::OnScaleToTableCell() {
    if (!CanScaleToTableCell()) return;
    if (frame_) frame_->PutScaleInCell();
}
