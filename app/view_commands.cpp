// The view's commands: redraw, scroll synchronisation, zoom, magnifier factor, the arrangement
// of the pictures, undo and redo, and draw mode.
#include <QScrollBar>
#include <utility>

#include "app/mainfrm.h"
#include "app/scene_painter.h"
#include "app/varnelview.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "picture/zoom_index.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/text_source.h"

void CVarnelView::RegisterCommands() {
    using platform::CommandState;
    using platform::Route;
    // Every command goes on the View route, which the destructor unregisters as a whole; the
    // update function is optional and defaults to empty.
    auto add = [this](int id, std::function<void()> handler,
                      std::function<void(CommandState&)> update = {}) {
        router_.Register(Route::View, id, std::move(handler), std::move(update));
    };

    add(platform::kCmdRedraw, [this] { OnRedrawView(); });
    add(platform::kCmdSyncScrollBars, [this] { OnSyncScrollPos(); });
    using Handler = void (CVarnelView::*)();
    // The table's order is the zoom index: command kCmdZoom1to1 + index calls that entry's
    // handler, and its enable state asks CanZoom(index).
    const Handler zooms[kZoomSteps] = {&CVarnelView::OnScale1to1,  &CVarnelView::OnScale1to2,
                                       &CVarnelView::OnScale1to4,  &CVarnelView::OnScale1to10,
                                       &CVarnelView::OnScale1to20, &CVarnelView::OnScale2to1,
                                       &CVarnelView::OnScale4to1};
    for (int index = 0; index < kZoomSteps; ++index) {
        add(
            platform::kCmdZoom1to1 + index, [this, h = zooms[index]] { (this->*h)(); },
            [this, index](CommandState& s) { s.enabled = CanZoom(index); });
    }
    // The three lens commands are consecutive ids from kCmdLens1 and set factors 1, 2 and 4.
    add(platform::kCmdLens1, [this] { OnMagnify1(); });
    add(platform::kCmdLens1 + 1, [this] { OnMagnify2(); });
    add(platform::kCmdLens1 + 2, [this] { OnMagnify4(); });
    // One enable rule shared by the three reorder commands.
    auto reorder = [this](CommandState& s) { s.enabled = CanReorder(); };
    add(
        platform::kCmdPictureToPosition0, [this] { OnSetPosition0(); }, reorder);
    add(
        platform::kCmdPictureToPosition1, [this] { OnSetPosition1(); }, reorder);
    add(
        platform::kCmdBringToFront, [this] { OnBringToTop(); }, reorder);
    auto several = [this](CommandState& s) { s.enabled = HasSeveralPictures(); };
    add(
        platform::kCmdCascade, [this] { OnCascade(); }, several);
    add(
        platform::kCmdSameZoom, [this] { OnSameScale(); }, several);
    add(
        platform::kCmdResetOrigin, [this] { OnZeroOffsets(); },
        [this](CommandState& s) { s.enabled = HasPictures(); });

    add(platform::kCmdModeSelect, [this] { OnModeSelect(); });
    add(platform::kCmdModeMove, [this] { OnModeMove(); });
    // The fragment mode is registered, but its update always disables it.
    add(
        platform::kCmdModeFragment, [this] { OnModeReserve(); },
        [](CommandState& s) { s.enabled = false; });
    auto lens = [this](CommandState& s) { s.enabled = CanUseLens(); };
    add(
        platform::kCmdModeLens, [this] { OnModeMagnifier(); }, lens);
    add(
        platform::kCmdModeZoomArea, [this] { OnModeZoomArea(); }, lens);
    add(
        platform::kCmdUndo, [this] { OnUndo(); },
        [this](CommandState& s) { s.enabled = CanUndoStep(); });
    add(
        platform::kCmdRedo, [this] { OnRedo(); },
        [this](CommandState& s) { s.enabled = CanRedoStep(); });
    add(platform::kCmdDrawMode, [this] { OnDrawMode(); });
    // The remaining command groups are registered on the same route after these.
    RegisterEditCommands();
    RegisterOverlayCommands();
    RegisterVideoFrameCommands();
    RegisterPrintCommands();
}

void CVarnelView::OnDrawMode() {
    // Toggles: any nonzero value becomes 0 and 0 becomes 1; the router's check mark follows the
    // new value.
    g_.bDrawMode = g_.bDrawMode != 0 ? 0 : 1;
    router_.SetChecked(platform::kCmdDrawMode, g_.bDrawMode != 0);
    // Figures are made visible again whenever draw mode toggles.
    g_.bHideFigures = 0;
    // The band goes, the contour collected so far stays.
    nBandX1 = nBandY1 = nBandX2 = nBandY2 = 0;
    HideTextEdit();
    OnRedrawView();
}

void CVarnelView::HideTextEdit() {
    // Nothing to do before the shared state holds a text edit.
    if (!g_.hTextEdit) return;
    g_.hTextEdit->SetText("");
    g_.hTextEdit->Hide();
}

void CVarnelView::OnRedrawView() {
    // update() only schedules a paint; OnMagnify uses repaint() to draw at once.
    update();
}

void CVarnelView::OnSyncScrollPos() {
    // Moves both bars to the current picture's stored scroll values without sending scroll
    // requests.
    const CPicture0* pic = CurrentPicture();
    if (!pic) return;
    SetBarPosition(vbar_, pic->nScrollY);
    SetBarPosition(hbar_, pic->nScrollX);
}

bool CVarnelView::CanZoom(int index) const {
    // An index outside 0..kZoomSteps-1, or either overlay flag at 1, disables the zoom.
    if (index < 0 || index >= kZoomSteps) return false;
    if (g_.bTransparency == 1 || g_.bSubtraction == 1) return false;
    // The enlarging scales are not offered in the lens and zoom-area modes.
    if (index >= 5 && g_.nMouseMode >= 3) return false;
    return true;
}

void CVarnelView::OnZoom(int index) {
    if (!CanZoom(index)) return;
    // Only the 1:1 zoom also resets the kept origin nKeepX0/nKeepY0 to 0.
    if (index == 0) {
        g_.nKeepX0 = 0;
        g_.nKeepY0 = 0;
    }
    // Kept even without pictures: a load re-applies it.
    g_.nZoomIndex = index;
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // Example: index 2 sets fZoom to kZoomValues[2] for the 1:4 command. The display copy is
    // rebuilt, then the levels are applied to it again when bAdjusted is 1.
    pic->fZoom = kZoomValues[index];
    UpdateDisplayCopy(*pic);
    if (pic->bAdjusted == 1) painter_->LevelsToDisplay(*pic, g_.levels);
    OnRedrawView();
    // The paint scheduled above runs later, so it already sees this recomputed rectangle.
    ComputeVisibleRect(*pic);
}

void CVarnelView::OnMagnify(float factor) {
    g_.fLensZoom = factor;
    repaint();  // at once, not at the next paint
}

bool CVarnelView::CanReorder() const {
    return HasSeveralPictures() && g_.bTransparency == 0 && g_.bSubtraction == 0;
}

void CVarnelView::OnMovePictureTo(int target) {
    if (!CanReorder() || !CurrentPicture()) return;
    // Any negative target means the last index: with 3 pictures the current one goes to index 2. A
    // target past the end, or equal to the current index, does nothing.
    if (target < 0) target = g_.nPictures - 1;
    if (target >= g_.nPictures || target == g_.nCurPicture) return;
    // The document swaps the two pictures, and the current index follows the moved picture so it
    // stays current; the frame's tables are refilled in the new order.
    doc_.SwapPictures(g_.nCurPicture, target);
    g_.nCurPicture = target;
    if (frame_) frame_->RefillVisibleTables(true);
    OnRedrawView();
}

void CVarnelView::OnCascade() {
    if (!HasSeveralPictures()) return;
    for (std::int32_t i = 0; i < g_.nPictures; ++i) {
        CPicture0& pic = g_.pPictures[i];
        // Example: picture 2 goes to (120, 120) with scroll values -120, keeping origin = -scroll
        // as the scroll handlers do.
        pic.nX0 = pic.nY0 = 60 * i;
        // The kept positions follow, so the next scroll starts where the picture now is.
        pic.nScrollX = -pic.nX0;
        pic.nScrollY = -pic.nY0;
    }
    // The bars then show the current picture's new values.
    OnSyncScrollPos();
    OnRedrawView();
}

void CVarnelView::OnSameScale() {
    if (!HasSeveralPictures()) return;
    const CPicture0* cur = CurrentPicture();
    if (!cur) return;
    // Copies the current picture's zoom to each other picture and rebuilds that picture's display
    // copy; the current picture is left unchanged.
    const float zoom = cur->fZoom;
    for (std::int32_t i = 0; i < g_.nPictures; ++i) {
        if (i == g_.nCurPicture) continue;
        g_.pPictures[i].fZoom = zoom;
        UpdateDisplayCopy(g_.pPictures[i]);
    }
    OnRedrawView();
}

void CVarnelView::OnZeroOffsets() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    pic->nX0 = pic->nY0 = 0;
    // The kept positions go to 0 too, or the next scroll would throw the picture back.
    pic->nScrollX = pic->nScrollY = 0;
    // Set without signals, so neither bar sends a scroll request that would move the picture
    // again.
    SetBarPosition(vbar_, 0);
    SetBarPosition(hbar_, 0);
    OnRedrawView();
}

// While an overlay shows, the display copies belong to the overlay: no undo or redo then.
bool CVarnelView::CanUndoStep() const {
    const CPicture0* pic = CurrentPicture();
    return pic && g_.bTransparency != 1 && g_.bSubtraction != 1 && CanUndo(*pic);
}

void CVarnelView::OnUndo() {
    CPicture0* pic = CurrentPicture();
    // Repeats the enable checks itself, since the method is public and can be called without them;
    // it also needs nUndo above 0.
    if (!pic || g_.bTransparency == 1 || g_.bSubtraction == 1 || pic->nUndo <= 0) return;
    PopUndo(*pic);
    OnRedrawView();
}

bool CVarnelView::CanRedoStep() const {
    const CPicture0* pic = CurrentPicture();
    return pic && g_.bTransparency != 1 && g_.bSubtraction != 1 && CanRedo(*pic);
}

void CVarnelView::OnRedo() {
    CPicture0* pic = CurrentPicture();
    // Unlike undo, no level check here: the count test is left to PopRedo.
    if (!pic || g_.bTransparency == 1 || g_.bSubtraction == 1) return;
    // Restores the slot above the level and raises the level to it; a snapshot of another size
    // leaves the level where it was.
    PopRedo(*pic);
    OnRedrawView();
}
