// The view's overlay commands: transparency and subtraction of pictures 0 and 1, and attaching
// picture 1 to picture 0's pixels where they overlap.
#include <algorithm>
#include <cmath>

#include "app/mainfrm.h"
#include "app/varnelview.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/overlay_pair.h"
#include "picture/undo_history.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"

namespace {

// A picture counts as showable as soon as its pixel buffer holds any byte; its size, depth and
// zoom are not looked at here.
bool HasPixelsToShow(const CPicture0& pic) {
    return !pic.pBits.empty();
}

// Both pictures with pixels, at one zoom and of one depth of at least 8 bits.
bool PairMatches(const CPicture0& p0, const CPicture0& p1) {
    return HasPixelsToShow(p0) && HasPixelsToShow(p1) && p0.fZoom == p1.fZoom &&
           p0.nBitCount == p1.nBitCount && p0.nBitCount >= 8;
}

}  // namespace

// Each command gets a handler that acts and an update that the router calls to set its menu state;
// attaching has only an enabled state, no check mark.
void CVarnelView::RegisterOverlayCommands() {
    using platform::CommandState;
    using platform::Route;
    auto add = [this](int id, std::function<void()> handler,
                      std::function<void(CommandState&)> update) {
        router_.Register(Route::View, id, std::move(handler), std::move(update));
    };
    add(
        platform::kCmdTransparency, [this] { OnTransparency(); },
        [this](CommandState& s) {
            // Switching off stays possible whatever happened meanwhile.
            s.enabled = CanTransparency() || g_.bTransparency == 1;
            s.checked = g_.bTransparency == 1;
        });
    add(
        platform::kCmdSubtraction, [this] { OnSubtraction(); },
        [this](CommandState& s) {
            // As with transparency, an active subtraction keeps the command enabled so it can be
            // switched off.
            s.enabled = CanSubtraction() || g_.bSubtraction == 1;
            s.checked = g_.bSubtraction == 1;
        });
    add(
        platform::kCmdAttachPicture, [this] { OnAttachImage2(); },
        [this](CommandState& s) { s.enabled = CanAttachImage2(); });
}

// Only picture 0 must have pixels, and every further picture must share its nBpp and zoom, so
// pictures at zooms 1, 1 and 2 fail at the third. An active subtraction blocks it.
bool CVarnelView::CanTransparency() const {
    if (!HasSeveralPictures() || !HasPixelsToShow(g_.pPictures[0]) || g_.bSubtraction == 1)
        return false;
    const CPicture0& first = g_.pPictures[0];
    for (std::int32_t i = 1; i < g_.nPictures; ++i) {
        const CPicture0& pic = g_.pPictures[i];
        if (pic.nBpp != first.nBpp || pic.fZoom != first.fZoom) return false;
    }
    return true;
}

// Switching off needs only several pictures, and switching on also needs CanTransparency. Only on
// switching on is the blend reset to 50 percent and the display copy rebuilt from picture 0,
// before the check mark and the redraw.
void CVarnelView::OnTransparency() {
    if (!HasSeveralPictures()) return;
    if (g_.bTransparency != 1 && !CanTransparency()) return;
    g_.bTransparency = g_.bTransparency == 1 ? 0 : 1;
    if (g_.bTransparency == 1) {
        g_.fBlendPercent = 50.0f;
        BuildFullDisplayCopy(g_.pPictures[0]);
    }
    router_.SetChecked(platform::kCmdTransparency, g_.bTransparency == 1);
    OnRedrawView();
}

// Needs exactly two pictures, no transparency, a matching pair and zoom 1: a third picture or a
// zoomed pair keeps it off.
bool CVarnelView::CanSubtraction() const {
    if (!HasPictures() || g_.nPictures != 2 || g_.bTransparency == 1) return false;
    return PairMatches(g_.pPictures[0], g_.pPictures[1]) && g_.pPictures[0].fZoom == 1.0f;
}

void CVarnelView::OnSubtraction() {
    if (!HasPictures() || g_.nPictures != 2) return;
    if (g_.bSubtraction != 1 && !CanSubtraction()) return;
    g_.bSubtraction = g_.bSubtraction == 1 ? 0 : 1;
    if (g_.bSubtraction == 1) {
        g_.fBlendPercent = 50.0f;
        BuildFullDisplayCopyTwin(g_.pPictures[0]);
    }
    router_.SetChecked(platform::kCmdSubtraction, g_.bSubtraction == 1);
    OnRedrawView();
}

// Unlike subtraction, any shared zoom is allowed and transparency may be on; OnAttachImage2 picks
// the copy that suits the zoom.
bool CVarnelView::CanAttachImage2() const {
    if (!HasSeveralPictures() || g_.bSubtraction == 1) return false;
    return PairMatches(g_.pPictures[0], g_.pPictures[1]);
}

void CVarnelView::OnAttachImage2() {
    if (!CanAttachImage2()) return;
    // The percent the transparency display uses from now on, limited to 0..100.
    const std::string p1 = frame_ ? frame_->Param1Text() : std::string();
    const double percent = platform::AtofC(p1);
    // Non-finite input gives 0 and the rest is clamped: 150 becomes 100, -5 becomes 0, and 37.5
    // stays.
    g_.fBlendPercent =
        std::isfinite(percent) ? static_cast<float>(std::clamp(percent, 0.0, 100.0)) : 0.0f;
    CPicture0& first = g_.pPictures[0];
    const CPicture0& second = g_.pPictures[1];
    // The picture as it was can be had back by an undo.
    if (AttachCopiesAnything(first, second)) {
        PushUndo(first);
        // Both pictures share one zoom (PairMatches), so picture 0's zoom alone picks the direct
        // or the zoomed copy.
        if (first.fZoom == 1.0f) {
            CopyOverlapToPicture0(first, second);
        } else {
            CopyOverlapToPicture0Zoomed(first, second);
        }
        UpdateDisplayCopy(first);
    }
    // The redraw runs even when nothing was copied, since the blend percent may have changed.
    OnRedrawView();
}
