// The histogram page's levels: the sliders, the live preview, and the levels applied to the
// pixels.
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

#include "panels/levels_sliders.h"
#include "panels/page1b.h"
#include "picture/display_copy.h"
#include "picture/picture_backup.h"
#include "picture/processing_rect.h"
#include "picture/undo_history.h"
#include "picture/work_rect.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/ui_services.h"
#include "processing/brightness_histogram.h"
#include "processing/display_source.h"
#include "processing/iterative_threshold.h"
#include "processing/levels.h"

namespace {

QString Format(const char* format, std::int32_t value) {
    return QString::fromStdString(platform::FormatC(format, value));
}

QString GammaText(float k) {
    return QString::fromStdString(platform::FormatC("K: %.2f", static_cast<double>(k)));
}

}  // namespace

CPicture0* CPage1b::CurrentPicture() const {
    if (g_.nPictures <= 0 || g_.pPictures == nullptr || g_.nCurPicture < 0 ||
        g_.nCurPicture >= g_.nPictures)
        return nullptr;
    CPicture0& pic = g_.pPictures[g_.nCurPicture];
    return pic.pBits.empty() || pic.pbi == nullptr ? nullptr : &pic;
}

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

void CPage1b::CopyLevels() {
    g_.levels.brightness = m_nBrightness;
    g_.levels.inLow = m_nInLow;
    g_.levels.inHigh = m_nInHigh;
    g_.levels.outLow = m_nOutLow;
    g_.levels.outHigh = m_nOutHigh;
    g_.levels.gamma = m_fGamma;
    g_.levels.useRoi = m_bRoi;
}

void CPage1b::OnHScroll(int code, int position, QObject* source) {
    // Only a picture with the buffer it is drawn from.
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr || !DisplaySource(*pic)) return;
    UpdateData(true);
    SetProcessingRect(g_, *pic, g_.bMarkedArea);

    if (!m_bLevelsPreview) {
        int marker = m_nMarker;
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
        m_nMarker = std::clamp(marker, 0, 255);
        graph_.nXOffset = m_nMarker;
        scroll_->setValue(m_nMarker);
        Redraw();
    }

    auto* slider = qobject_cast<QSlider*>(source);
    if (slider == nullptr || slider->parent() != this) return;
    const int id = slider->objectName().toInt();
    const int at = slider->value();
    switch (id) {
        case kCtlBrightness:
            m_nBrightness = BrightnessOfSlider(at);
            m_strBrightness = Format("Bright: %d", m_nBrightness);
            g_.levels.brightness = m_nBrightness;
            break;
        case kCtlInLow:
            m_nInLow = InLowOfSlider(at, m_nInHigh);
            if (m_nInLow != at) SetSliderPosition(id, m_nInLow);
            m_strInLow = Format("In1: %d", m_nInLow);
            g_.levels.inLow = m_nInLow;
            break;
        case kCtlInHigh:
            m_nInHigh = InHighOfSlider(at, m_nInLow);
            if (m_nInHigh != at) SetSliderPosition(id, m_nInHigh);
            m_strInHigh = Format("In2: %d", m_nInHigh);
            g_.levels.inHigh = m_nInHigh;
            break;
        case kCtlGamma:
            m_fGamma = GammaOfSlider(at, m_fGamma);
            m_strGamma = GammaText(m_fGamma);
            g_.levels.gamma = m_fGamma;
            break;
        case kCtlOutLow:
            m_nOutLow = at;
            m_strOutLow = Format("Out1: %d", m_nOutLow);
            g_.levels.outLow = m_nOutLow;
            break;
        case kCtlOutHigh:
            m_nOutHigh = at;
            m_strOutHigh = Format("Out2: %d", m_nOutHigh);
            g_.levels.outHigh = m_nOutHigh;
            break;
        default:
            return;
    }
    g_.levels.useRoi = m_bRoi;
    ApplyLevelsToDisplay(*pic, g_.levels);
    UpdateLiveHistogram(*pic);
    UpdateData(false);
    router_.Send(platform::kCmdRedraw);
}

void CPage1b::UpdateLiveHistogram(CPicture0& pic) {
    if (g_.nGists <= 0) {
        DropLiveHistogram();
        return;
    }
    CurrentGist();
    SetProcessingRect(g_, pic, g_.bMarkedArea);
    const PictureRect r = GetWorkRect(pic, m_bRoi != 0);
    // Into the page's own record: the histograms the operator built stay as they were built.
    if (!ComputeAdjustedHistogram(pic, live_, r)) {
        DropLiveHistogram();
        return;
    }
    IterativeThreshold(live_.pBins.data(), 125, 10, &live_.nThreshold);
    liveShown_ = true;
    FillTable();
    Redraw();
}

void CPage1b::DropLiveHistogram() {
    if (!liveShown_) return;
    liveShown_ = false;
    Redraw();
}

void CPage1b::OnToggleAdjust() {
    UpdateData(true);
    CPicture0* pic = CurrentPicture();
    if (pic != nullptr) {
        ResetSliders();
        DropLiveHistogram();
        m_bLevelsPreview = m_bLevelsPreview ? 0 : 1;
        // The preview belongs to the current picture: another one keeps no stale copy on show.
        for (std::int32_t i = 0; i < g_.nPictures; ++i) g_.pPictures[i].bAdjusted = 0;
        if (m_bLevelsPreview) {
            CopyLevels();
            pic->bAdjusted = 1;
            g_.bLevelsPreview = 1;
            if (!ApplyLevelsToDisplay(*pic, g_.levels)) {
                pic->bAdjusted = 0;
                g_.bLevelsPreview = 0;
                m_bLevelsPreview = 0;
                platform::Ui().MessageBox("Не хватает памяти");
            }
        } else {
            g_.bLevelsPreview = 0;
        }
        ShowSliders(m_bLevelsPreview != 0);
        emit levelsPreviewSwitched(m_bLevelsPreview != 0);
    }
    UpdateData(false);
    router_.Send(platform::kCmdRedraw);
}

void CPage1b::OnResetLevels() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    ResetSliders();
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
    RestoreBackup(*pic);
    OnResetLevels();
}

void CPage1b::OnApplyLevels() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    // The area the preview maps is the one the pixels get.
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    PushUndo(*pic);
    ApplyLevelsToImage(*pic, g_.levels);
    UpdateDisplayCopy(*pic);
    // The pixels now hold the levels: the sliders start over, so neither the preview nor a
    // second press maps them again.
    OnResetLevels();
}
