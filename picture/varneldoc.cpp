/*
 * Each add moves the state block's work record of its type into a vector (scales are copied). Each
 * delete erases by index after a range check. Every change is followed by a Mirror call that
 * republishes the vector's address and count in the state block. Current indices go to the new
 * last element after an add and to 0 after a delete. Figures live in each picture's own vector and
 * are mirrored into that picture. Unsaved work is found by comparing the signatures stored at
 * arrival or save with fresh ones.
 */
#include "picture/varneldoc.h"

#include <algorithm>

#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/picture_utils.h"
#include "picture/zoom_index.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "platform/text_source.h"
#include "platform/work_memory.h"

namespace {

// Rejects negative indices and those at or past the end; the indices arrive as int32 from the
// state block.
template <typename T>
bool InRange(const std::vector<T>& v, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// An empty vector is published as a null address, never as its data().
template <typename T>
T* FirstOrNull(std::vector<T>& v) {
    return v.empty() ? nullptr : v.data();
}

// The entered text is cut to this many CP1251 bytes before CopyFixed writes it into szFigureText.
constexpr std::size_t kFigureTextChars = 200;

}  // namespace

// Without a router, as in tests and at start-up, notifications are dropped.
void CVarnelDoc::Send(int id) {
    if (shell_.router) shell_.router->Send(id);
}

void CVarnelDoc::SetChecked(int id, bool checked) {
    if (shell_.router) shell_.router->SetChecked(id, checked);
}

void CVarnelDoc::CheckRadio(int first, int last, int id) {
    for (int k = first; k <= last; ++k) SetChecked(k, k == id);
}

// ---- mirrors ----

void CVarnelDoc::MirrorPictures() {
    // Called after every change to pictures_: a push_back may reallocate and an erase shifts
    // elements, so otherwise the published address and count would be stale.
    g_.nPictures = static_cast<std::int32_t>(pictures_.size());
    g_.pPictures = FirstOrNull(pictures_);
}

void CVarnelDoc::MirrorGists() {
    g_.nGists = static_cast<std::int32_t>(gists_.size());
    g_.pGists = FirstOrNull(gists_);
}

void CVarnelDoc::MirrorGists2() {
    g_.nGists2 = static_cast<std::int32_t>(gists2_.size());
    g_.pGists2 = FirstOrNull(gists2_);
}

void CVarnelDoc::MirrorScales() {
    g_.nScales = static_cast<std::int32_t>(scales_.size());
    g_.pScales = FirstOrNull(scales_);
}

void CVarnelDoc::MirrorFigures(CPicture0& pic) {
    pic.nFigs = static_cast<std::int32_t>(pic.figs.size());
    pic.pFigs = FirstOrNull(pic.figs);
}

// ---- pictures ----

void CVarnelDoc::AddWorkPicture() {
    // picWork is reset after the move, so the next build starts from an empty record. The moved
    // picture's figure mirror is refreshed before the picture mirror.
    pictures_.push_back(std::move(g_.picWork));
    g_.picWork = CPicture0{};
    MirrorFigures(pictures_.back());
    MirrorPictures();
}

void CVarnelDoc::AppendLoadedPicture() {
    AddWorkPicture();
    MarkArrived(pictures_.back());
    g_.nCurPicture = g_.nPictures - 1;
}

void CVarnelDoc::MarkArrived(CPicture0& pic) {
    // HoldsUnsavedWork compares this stored signature with a fresh one, so the picture counts as
    // saved until its signature changes.
    pic.nSavedWork = PictureWorkSignature(pic);
    pic.bWorkSaved = 1;
}

// Only the current picture is marked; the other pictures keep their own saved state.
void CVarnelDoc::MarkCurrentSaved() {
    if (g_.nCurPicture >= 0 && static_cast<std::size_t>(g_.nCurPicture) < pictures_.size())
        MarkArrived(pictures_[g_.nCurPicture]);
    savedGists_ = GistsWorkSignature(gists_);
    ++savesMade_;
}

bool CVarnelDoc::HoldsUnsavedWork() const {
    // Histograms without a picture have nothing left to be saved with.
    if (pictures_.empty()) return false;
    // Example: with two pictures, where the second's signature differs from its nSavedWork, the
    // answer is true before the histograms are compared.
    for (const CPicture0& pic : pictures_)
        if (pic.bWorkSaved == 0 || PictureWorkSignature(pic) != pic.nSavedWork) return true;
    return GistsWorkSignature(gists_) != savedGists_;
}

bool CVarnelDoc::AddNewPicture(std::int32_t bpp, std::int32_t width, std::int32_t height) {
    g_.picWork = CPicture0{};
    // On failure the half-built work record is reset and nothing is appended.
    if (!NewWorkPicture(g_, bpp, width, height) || !AllocAdjustedBuffer(g_.picWork)) {
        g_.picWork = CPicture0{};
        return false;
    }
    AddWorkPicture();
    MarkArrived(pictures_.back());  // a blank picture holds no work yet
    Send(platform::kCmdRedraw);
    Send(platform::kCmdSyncScrollBars);
    g_.nCurPicture = g_.nPictures - 1;
    if (shell_.refillPictureTable) shell_.refillPictureTable();
    return true;
}

void CVarnelDoc::DeletePicture(std::int32_t i) {
    if (!InRange(pictures_, i)) return;
    DeleteAllFigs(i);
    // Erasing the element frees every buffer it owns: pixels, header, display copies, objects,
    // the backup and all twelve undo slots.
    pictures_.erase(pictures_.begin() + i);
    MirrorPictures();
    // The operations' kept work blocks went with the picture sizes they served; the freed pages
    // go back to the system, so the resident size follows the pictures held.
    platform::ReleaseWorkMemory();
    // After a removal the first picture becomes current, draw mode is switched on, the zoom radio
    // group follows the first picture's zoom, and both overlay modes are turned off.
    g_.nCurPicture = 0;
    SetChecked(platform::kCmdDrawMode, true);
    g_.bDrawMode = 1;
    if (!pictures_.empty()) {
        CheckRadio(platform::kCmdZoom1to1, platform::kCmdZoom4to1,
                   platform::kCmdZoom1to1 + ZoomToIndex(pictures_.front().fZoom));
    }
    g_.bTransparency = 0;
    g_.bSubtraction = 0;
    SetChecked(platform::kCmdTransparency, false);
    SetChecked(platform::kCmdSubtraction, false);
}

void CVarnelDoc::DeleteAllPictures(bool keepMemory) {
    if (!pictures_.empty()) {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(pictures_.size()); ++i)
            DeleteAllFigs(i);
        pictures_.clear();
        g_.nPictures = 0;
        // Nothing may be read through a stale address after the array is emptied.
        g_.pPictures = nullptr;
        g_.nCurPicture = 0;
        // With keepMemory the release is skipped, so a same-size frame that follows finds the
        // pages still with the process.
        if (!keepMemory) platform::ReleaseWorkMemory();
    }
    SetChecked(platform::kCmdDrawMode, true);
    g_.bDrawMode = 1;
}

void CVarnelDoc::SwapPictures(std::int32_t i, std::int32_t j) {
    if (!InRange(pictures_, i) || !InRange(pictures_, j) || i == j) return;
    std::swap(pictures_[i], pictures_[j]);
    MirrorPictures();
}

// ---- brightness histograms ----

void CVarnelDoc::AddGist() {
    gists_.push_back(std::move(g_.gistWork));
    g_.gistWork = CGist{};
    MirrorGists();
    g_.nCurGist = g_.nGists - 1;
}

void CVarnelDoc::DeleteGist(std::int32_t i) {
    if (!InRange(gists_, i)) return;
    gists_.erase(gists_.begin() + i);
    MirrorGists();
    // Any removal makes the first histogram current.
    g_.nCurGist = 0;
}

void CVarnelDoc::DeleteAllGists() {
    // An empty array returns early, leaving nCurGist as it was.
    if (gists_.empty()) return;
    gists_.clear();
    MirrorGists();
    g_.nCurGist = 0;
}

// ---- object-size histograms ----

void CVarnelDoc::AddGist2() {
    gists2_.push_back(std::move(g_.gist2Work));
    g_.gist2Work = CGist2{};
    MirrorGists2();
    g_.nCurGist2 = g_.nGists2 - 1;
}

void CVarnelDoc::DeleteGist2(std::int32_t i) {
    if (!InRange(gists2_, i)) return;
    gists2_.erase(gists2_.begin() + i);
    MirrorGists2();
    g_.nCurGist2 = 0;
}

void CVarnelDoc::DeleteAllGist2() {
    if (gists2_.empty()) return;
    gists2_.clear();
    MirrorGists2();
    g_.nCurGist2 = 0;
}

// ---- figures ----

void CVarnelDoc::AddFig() {
    // Without a current picture, figWork is left in place and not moved.
    if (!InRange(pictures_, g_.nCurPicture)) return;
    CPicture0& pic = pictures_[g_.nCurPicture];
    pic.figs.push_back(std::move(g_.figWork));
    g_.figWork = CFig{};
    MirrorFigures(pic);
    pic.nCurFig = pic.nFigs - 1;
}

void CVarnelDoc::DeleteFig(std::int32_t i) {
    if (!InRange(pictures_, g_.nCurPicture)) return;
    CPicture0& pic = pictures_[g_.nCurPicture];
    if (!InRange(pic.figs, i)) return;
    pic.figs.erase(pic.figs.begin() + i);
    MirrorFigures(pic);
    pic.nCurFig = 0;
}

void CVarnelDoc::DeleteAllFigs(std::int32_t i) {
    if (!InRange(pictures_, i)) return;
    CPicture0& pic = pictures_[i];
    if (pic.figs.empty()) return;
    pic.figs.clear();
    MirrorFigures(pic);
    pic.nCurFig = 0;
}

void CVarnelDoc::CopyFigures(std::int32_t i) {
    // Each picture carries its own figures, so re-aligning after a removal or a move only
    // refreshes the mirror.
    if (!InRange(pictures_, i)) return;
    CPicture0& pic = pictures_[i];
    MirrorFigures(pic);
    // The last figure becomes current; with no figures, nCurFig is left as it was.
    if (pic.nFigs > 0) pic.nCurFig = pic.nFigs - 1;
}

// ---- calibration rows ----

void CVarnelDoc::AddScale() {
    // scaleWork is copied, not moved or reset, so the same row can be added again.
    scales_.push_back(g_.scaleWork);
    MirrorScales();
    g_.nCurScale = g_.nScales - 1;
}

void CVarnelDoc::DeleteScale(std::int32_t i) {
    if (!InRange(scales_, i)) return;
    scales_.erase(scales_.begin() + i);
    MirrorScales();
    g_.nCurScale = 0;
}

void CVarnelDoc::DeleteAllScales() {
    // Unlike the histogram clears, this runs on an empty array too, so nCurScale is always reset.
    scales_.clear();
    MirrorScales();
    g_.nCurScale = 0;
}

// ---- 33902 "Добавить фигуру" ----

bool CVarnelDoc::CanAddFigure() const {
    return !pictures_.empty() && g_.bDrawMode != 0;
}

void CVarnelDoc::OnAddFigure() {
    if (!InRange(pictures_, g_.nCurPicture)) return;
    // A text figure takes the editor's text, converted to CP1251 and cut to kFigureTextChars, then
    // the editor is cleared and hidden before Create runs.
    if (g_.hTextEdit && g_.nFigureType == kFigText) {
        const std::string cp1251 = platform::Utf8ToCp1251(g_.hTextEdit->Text());
        platform::CopyFixed(g_.szFigureText, std::string_view(cp1251).substr(0, kFigureTextChars));
        g_.hTextEdit->SetText("");
        g_.hTextEdit->Hide();
    }
    // When Create fails nothing is added, but the rubber band, contour index and draw mode below
    // are reset either way.
    if (figureBuilder_->Create(g_)) {
        AddFig();
        g_.bHideFigures = 0;
        CPicture0& pic = pictures_[g_.nCurPicture];
        pic.nCurFig = pic.nFigs - 1;
        CFig& fig = pic.figs.back();
        if (fig.nType == kFigPolygon || fig.nType == kFigClosedCurve) {
            // A negative fill count leaves fArea as Create set it.
            const std::int64_t filled = figureBuilder_->FillClosed(g_);
            if (filled >= 0)
                pictures_[g_.nCurPicture].figs.back().fArea = static_cast<float>(filled);
        }
        if (shell_.refillFigureTable) shell_.refillFigureTable();
    }
    if (shell_.clearRubberBand) shell_.clearRubberBand();
    g_.nContourIndex = 0;
    SetChecked(platform::kCmdDrawMode, false);
    // Draw mode goes off after each attempt, so CanAddFigure answers false until it is switched on
    // again.
    g_.bDrawMode = 0;
    Send(platform::kCmdRedraw);
}
