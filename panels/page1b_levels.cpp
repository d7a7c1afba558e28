// The histogram page's levels: the sliders, the live preview, and the levels applied to the
// pixels.
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

#include "panels/levels_sliders.h"
#include "panels/page1b.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/picture_backup.h"
#include "picture/processing_rect.h"
#include "picture/undo_history.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/ui_services.h"
#include "processing/display_source.h"
#include "processing/iterative_threshold.h"
#include "processing/levels.h"
#include "processing/levels_preview.h"

namespace {

QString Format(const char* format, std::int32_t value) {
    return QString::fromStdString(platform::FormatC(format, value));
}

QString GammaText(float k) {
    return QString::fromStdString(platform::FormatC("K: %.2f", static_cast<double>(k)));
}

// The integer sliders: the member, text and levels field each one sets.
struct IntSlider {
    int id;
    std::int32_t CPage1b::*member;
    QString CPage1b::*text;
    const char* format;
    std::int32_t LevelsParams::*field;
};

// Gamma is absent: it is a float and OnHScroll handles it apart, and a slider id not listed here
// updates nothing.
constexpr IntSlider kIntSliders[] = {
    {CPage1b::kCtlBrightness, &CPage1b::m_nBrightness, &CPage1b::m_strBrightness, "Bright: %d",
     &LevelsParams::brightness},
    {CPage1b::kCtlInLow, &CPage1b::m_nInLow, &CPage1b::m_strInLow, "In1: %d", &LevelsParams::inLow},
    {CPage1b::kCtlInHigh, &CPage1b::m_nInHigh, &CPage1b::m_strInHigh, "In2: %d",
     &LevelsParams::inHigh},
    {CPage1b::kCtlOutLow, &CPage1b::m_nOutLow, &CPage1b::m_strOutLow, "Out1: %d",
     &LevelsParams::outLow},
    {CPage1b::kCtlOutHigh, &CPage1b::m_nOutHigh, &CPage1b::m_strOutHigh, "Out2: %d",
     &LevelsParams::outHigh},
};

// Linear search over the table; null for any id not in it, gamma included.
const IntSlider* IntSliderOf(int id) {
    for (const IntSlider& s : kIntSliders)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

// Brightness and the two input levels go through their own rules, and each input rule also gets
// the other input level; the output levels take the position unchanged.
std::int32_t CPage1b::SliderValue(int id, int position) const {
    switch (id) {
        case kCtlBrightness:
            return BrightnessOfSlider(position);
        case kCtlInLow:
            return InLowOfSlider(position, m_nInHigh);
        case kCtlInHigh:
            return InHighOfSlider(position, m_nInLow);
        default:
            return position;
    }
}

// Null when there is no picture list, the index is out of range, or the picture has no pixels or a
// null pbi.
CPicture0* CPage1b::CurrentPicture() const {
    if (g_.nPictures <= 0 || g_.pPictures == nullptr || g_.nCurPicture < 0 ||
        g_.nCurPicture >= g_.nPictures)
        return nullptr;
    CPicture0& pic = g_.pPictures[g_.nCurPicture];
    return pic.pBits.empty() || pic.pbi == nullptr ? nullptr : &pic;
}

// Members, slider positions and texts go back to input 0..255, output 0..255, gamma 1 and
// brightness 0; positions come from LevelsSliderStart, while g_.levels is untouched until
// CopyLevels runs.
void CPage1b::ResetSliders() {
    m_nInLow = 0;
    m_nInHigh = 255;
    m_nOutLow = 0;
    m_nOutHigh = 255;
    SetSliderPosition(kCtlInLow, LevelsSliderStart::kInLow);
    SetSliderPosition(kCtlInHigh, LevelsSliderStart::kInHigh);
    SetSliderPosition(kCtlOutLow, LevelsSliderStart::kOutLow);
    SetSliderPosition(kCtlOutHigh, LevelsSliderStart::kOutHigh);
    m_strInLow = Format("In1: %d", m_nInLow);
    m_strInHigh = Format("In2: %d", m_nInHigh);
    m_strOutLow = Format("Out1: %d", m_nOutLow);
    m_strOutHigh = Format("Out2: %d", m_nOutHigh);
    SetSliderPosition(kCtlGamma, LevelsSliderStart::kGamma);
    m_fGamma = 1.0f;
    m_strGamma = GammaText(m_fGamma);
    m_nBrightness = 0;
    SetSliderPosition(kCtlBrightness, LevelsSliderStart::kBrightness);
    m_strBrightness = Format("Bright: %d", m_nBrightness);
}

// Writes every levels field at once, whereas the slider handler writes only the field that moved;
// needed after ResetSliders and when the preview starts.
void CPage1b::CopyLevels() {
    g_.levels.brightness = m_nBrightness;
    g_.levels.inLow = m_nInLow;
    g_.levels.inHigh = m_nInHigh;
    g_.levels.outLow = m_nOutLow;
    g_.levels.outHigh = m_nOutHigh;
    g_.levels.gamma = m_fGamma;
    g_.levels.useRoi = m_bRoi;
}

// Serves both the page's scroll bar and the level sliders: with the preview off the request moves
// the chart's first level, and when the source is one of this page's sliders its value goes into
// the member, its text and g_.levels before the display copy and live histogram follow.
void CPage1b::OnHScroll(int code, int position, QObject* source) {
    // Only a picture with the buffer it is drawn from.
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr || !DisplaySource(*pic)) return;
    // Reads the controls first so m_bLevelsPreview and m_bRoi are current.
    UpdateData(true);
    SetProcessingRect(g_, *pic, g_.bMarkedArea);

    if (!m_bLevelsPreview) {
        int marker = m_nMarker;
        // Example: marker 250 with a page-right request gives 260, which the clamp brings to 255.
        switch (code) {
            case kScrollLineLeft:
                marker -= 1;
                break;
            case kScrollLineRight:
                marker += 1;
                break;
            case kScrollPageLeft:
                marker -= 10;
                break;
            case kScrollPageRight:
                marker += 10;
                break;
            case kScrollThumbPosition:
            case kScrollThumbTrack:
                marker = position;
                break;
            case kScrollLeft:
                marker = 0;
                break;
            case kScrollRight:
                marker = 255;
                break;
            default:
                break;
        }
        // The clamped marker is both the chart's X offset and the bar's position, so the two
        // agree.
        m_nMarker = std::clamp(marker, 0, 255);
        graph_.nXOffset = m_nMarker;
        scroll_->setValue(m_nMarker);
        Redraw();
    }

    auto* slider = qobject_cast<QSlider*>(source);
    // Only sliders that are this page's children go on; the scroll bar is no QSlider, so the cast
    // gives null and it stops here.
    if (slider == nullptr || slider->parent() != this) return;
    // Each slider's object name is its control id.
    const int id = slider->objectName().toInt();
    const int at = slider->value();
    if (id == kCtlGamma) {
        m_fGamma = GammaOfSlider(at, m_fGamma);
        m_strGamma = GammaText(m_fGamma);
        g_.levels.gamma = m_fGamma;
    } else {
        const IntSlider* s = IntSliderOf(id);
        if (s == nullptr) return;
        const std::int32_t v = SliderValue(id, at);
        // An input level that stopped at the other one moves its slider back.
        if ((id == kCtlInLow || id == kCtlInHigh) && v != at) SetSliderPosition(id, v);
        // Writes through the table's member pointers: the page member, its text and the matching
        // field of g_.levels.
        this->*s->member = v;
        this->*s->text = Format(s->format, v);
        g_.levels.*s->field = v;
    }
    // useRoi follows the check box on every move, not only when the preview starts.
    g_.levels.useRoi = m_bRoi;
    UpdateLiveHistogram(*pic);
    // Shows the new member values and texts in the controls.
    UpdateData(false);
    router_.Send(platform::kCmdRedraw);
}

void CPage1b::UpdateLiveHistogram(CPicture0& pic) {
    // Without histograms only the display copy is mapped again.
    if (g_.nGists <= 0) {
        ApplyLevelsToDisplay(pic, g_.levels);
        DropLiveHistogram();
        return;
    }
    // Called for its side effect: g_.nCurGist is clamped into range before the table and chart
    // read it.
    CurrentGist();
    // The copy and the histogram of its work rectangle in one pass, into the page's own
    // record: the histograms the operator built stay as they were built.
    if (!PreviewLevels(pic, g_.levels, live_)) {
        DropLiveHistogram();
        return;
    }
    // Same start level and step count as kThresholdStart and kThresholdSteps in the histogram
    // commands.
    IterativeThreshold(live_.pBins.data(), 125, 10, &live_.nThreshold);
    // From here FillTable shows live_'s threshold in the current row and the chart draws live_ in
    // place of the current histogram.
    liveShown_ = true;
    FillTable();
    Redraw();
}

void CPage1b::DropLiveHistogram() {
    // With no live histogram shown, repeated calls repaint nothing.
    if (!liveShown_) return;
    liveShown_ = false;
    FillTable();
    Redraw();
}

void CPage1b::OnToggleAdjust() {
    UpdateData(true);
    CPicture0* pic = CurrentPicture();
    if (pic != nullptr) {
        // Each toggle starts from neutral sliders, so switching the preview on first shows the
        // pixels as they are.
        ResetSliders();
        DropLiveHistogram();
        m_bLevelsPreview = m_bLevelsPreview ? 0 : 1;
        // The preview belongs to the current picture: another one keeps no stale copy on show.
        for (std::int32_t i = 0; i < g_.nPictures; ++i) g_.pPictures[i].bAdjusted = 0;
        // On: g_.levels gets the neutral values, the picture is marked adjusted and its display
        // copy is mapped; if mapping fails, the picture flag, the state flag and the page flag all
        // go back to off.
        if (m_bLevelsPreview) {
            CopyLevels();
            pic->bAdjusted = 1;
            g_.bLevelsPreview = 1;
            if (!ApplyLevelsToDisplay(*pic, g_.levels)) {
                pic->bAdjusted = 0;
                g_.bLevelsPreview = 0;
                m_bLevelsPreview = 0;
                platform::Warn(platform::msg::kNoMemory);
            }
        } else {
            g_.bLevelsPreview = 0;
        }
        // Sliders are shown only while the preview is on, so after a failed start they stay
        // hidden.
        ShowSliders(m_bLevelsPreview != 0);
    }
    UpdateData(false);
    router_.Send(platform::kCmdRedraw);
}

void CPage1b::OnResetLevels() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    ResetSliders();
    // g_.levels must hold the neutral values before the copy is mapped again below.
    CopyLevels();
    DropLiveHistogram();
    // The adjusted copy is drawn only while the preview is on.
    if (pic->bAdjusted) ApplyLevelsToDisplay(*pic, g_.levels);
    UpdateData(false);
    router_.Send(platform::kCmdRedraw);
}

void CPage1b::OnRestoreBackup() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    // After the pixels are restored, the sliders, levels and preview start over through
    // OnResetLevels.
    RestoreBackup(*pic);
    OnResetLevels();
}

void CPage1b::OnApplyLevels() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    // The area the preview maps is the one the pixels get.
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    // The undo record is pushed before the pixels change.
    PushUndo(*pic);
    ApplyLevelsToImage(*pic, g_.levels);
    // Rebuilds the display copy from the changed pixels; OnResetLevels then maps it with neutral
    // levels if the preview is on.
    UpdateDisplayCopy(*pic);
    // The pixels now hold the levels: the sliders start over, so neither the preview nor a
    // second press maps them again.
    OnResetLevels();
}
