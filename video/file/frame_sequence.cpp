/*
 * Steps through a frame list held in CGlobalState, with one picture file per frame under
 * szFramesDir. Each step loads the frame as the document's only picture. The frame is then either
 * shown with stored figures, channel and optional processing applied, or appended unprocessed to
 * the AVI file begun by avi_writing. nCurFrame is the shared position: play and write steps
 * advance it one frame per command and stop at the end, clearing bFramesRunning. OnOpenAvi instead
 * opens a video file through the video engine.
 */
#include "video/file/frame_sequence.h"

#include <algorithm>

#include "picture/display_copy.h"
#include "picture/fig_io.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/processing_rect.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "processing/convert_to_8bit.h"
#include "processing/differentiate.h"
#include "processing/thresholds.h"
#include "video/file/avi_writing.h"
#include "video/file/video_engine.h"

namespace {

constexpr const char* kAviOpenFilter = "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||";

// Frames the list really holds: the count, within the name table.
std::int32_t ListLength(const CGlobalState& g) {
    // A negative count reads as an empty list, and a count past kMaxFrames reads as kMaxFrames, so
    // every index below the result falls inside szFrameNames.
    return std::clamp(g.nFrames, 0, kMaxFrames);
}

bool HasFrameList(const CGlobalState& g) {
    // A set bFrameList with zero frames counts as no list.
    return g.bFrameList != 0 && ListLength(g) > 0;
}

void Redraw(const SequenceShell& shell) {
    if (shell.router) shell.router->Send(platform::kCmdRedraw);
}

void ShowFrameNumber(const SequenceShell& shell, std::int32_t frame) {
    if (shell.setPaneText) shell.setPaneText(1, "Frame: " + std::to_string(frame));
}

void UncheckPlay(const SequenceShell& shell) {
    if (shell.router) shell.router->SetChecked(platform::kCmdPlayFrames, false);
}

// Loads frame i and removes every picture before it, so the frame is the only picture; false
// with the pictures untouched when it does not load.
bool LoadOnlyFrame(CVarnelDoc& doc, std::int32_t i) {
    CGlobalState& g = doc.State();
    // Out-of-range positions fail before anything is loaded.
    if (i < 0 || i >= ListLength(g)) return false;
    const std::int32_t before = g.nPictures;
    const std::string name = platform::FixedUtf8(g.szFrameNames[i]);
    const platform::Status st = LoadFrameFile(doc, FramePath(g, i), name);
    // The load must add exactly one picture; a status that is not usable, or any other count,
    // leaves the older pictures in place.
    if (!st.Usable() || g.nPictures != before + 1) return false;
    // Deleting index 0 `before` times removes the first `before` pictures: with 2 pictures,
    // loading makes 3, and two deletions leave the third at index 0.
    for (std::int32_t k = 0; k < before; ++k) doc.DeletePicture(0);
    g.nCurPicture = 0;
    return g.nPictures == 1;
}

void ProcessFrame(CGlobalState& g, CPicture0& pic) {
    // With bFrameProcessing 0, the frame is shown as loaded.
    if (g.bFrameProcessing == 0) return;
    switch (g.nFrameProcess) {
        case 0:
            // Thresholding needs 8 bits, so a 24-bit frame is converted first; a failed conversion
            // leaves the frame and its display copy unprocessed.
            if (pic.nBpp == 24 && !ConvertTo8Bit(pic)) return;
            ThresholdPicture(pic, g.nFrameP1, 1);
            break;
        case 1:
            if (pic.nBpp == 24 && !ConvertTo8Bit(pic)) return;
            DifferentiatePicture8(pic, static_cast<float>(g.nFrameP1));
            break;
        case 2:
            // Mode 2 only converts, and its result is not checked, so a failed conversion still
            // refreshes the display copy.
            if (pic.nBpp == 24) ConvertTo8Bit(pic);
            break;
        // Unknown modes change nothing, not even the display copy.
        default:
            return;
    }
    // The display copy shows the processed frame.
    UpdateDisplayCopy(pic);
}

// Moves the frame index on after a step; past the last frame the run stops there.
bool AdvancePastEnd(CGlobalState& g) {
    ++g.nCurFrame;
    const std::int32_t last = ListLength(g) - 1;
    // With 3 frames, a step from frame 2 makes 3, past the last index 2, so the index goes back to
    // 2, the run stops and true is returned; an empty list parks the index at 0.
    if (g.nCurFrame <= last) return false;
    g.nCurFrame = std::max(last, 0);
    g.bFramesRunning = 0;
    return true;
}

}  // namespace

// i must already lie within the name table. An empty directory gives the bare name, and a slash is
// added only when the directory lacks one: "frames" and "f1.bmp" make "frames/f1.bmp".
std::string FramePath(const CGlobalState& g, std::int32_t i) {
    const std::string dir = platform::FixedUtf8(g.szFramesDir);
    const std::string name = platform::FixedUtf8(g.szFrameNames[i]);
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

void ApplyStoredFigures(CVarnelDoc& doc, CPicture0& pic) {
    CGlobalState& g = doc.State();
    // Calibration comes from the stored values and replaces the picture's own.
    pic.bCalibrated = g.bStoredCalibrated;
    pic.nScalePixels = g.nStoredScalePixels;
    pic.fScaleValue = g.fStoredScaleValue;
    platform::ByteReader in(
        std::span<const std::uint8_t>(g.pStoredFigs.data(), g.pStoredFigs.size()));
    // Figures are read one by one from the stored byte block, and each reaches doc.AddFig through
    // g.figWork; reading stops at the first figure that cannot be read, so fewer than nStoredFigs
    // may be added.
    for (std::int32_t k = 0; k < g.nStoredFigs; ++k) {
        CFig fig;
        if (!ReadFig(in, fig)) break;
        g.figWork = std::move(fig);
        doc.AddFig();
    }
    pic.nCurFig = g.nStoredCurFig;
    pic.clrFigure = g.params.clrFigure;
    pic.clrFigureText = g.params.clrFigureText;
    // Every figure of the picture, not only those added here, takes the current figure colours.
    for (CFig& f : pic.figs) {
        f.clrLine = pic.clrFigure;
        f.clrText = pic.clrFigureText;
    }
}

bool LoadSequenceFrame(CVarnelDoc& doc, const SequenceShell& shell, std::int32_t i) {
    CGlobalState& g = doc.State();
    // On failure nothing is changed and the frame counts as not shown.
    if (!LoadOnlyFrame(doc, i)) return false;
    CPicture0& pic = g.pPictures[0];
    pic.bHidden = 0;
    if (g.nStoredFigs > 0) ApplyStoredFigures(doc, pic);
    pic.nChannel = g.nFrameChannel;
    UpdateDisplayCopy(pic);
    SetProcessingRect(g, pic, g.bMarkedArea);
    // Processing runs last, after the figures, the channel and the processing rectangle are set,
    // and it refreshes the display copy itself when it changes the picture.
    ProcessFrame(g, pic);
    doc.RefillPictureTable();
    Redraw(shell);
    // The pane shows nCurFrame, not i; every caller here passes nCurFrame.
    ShowFrameNumber(shell, g.nCurFrame);
    return true;
}

bool WriteFrameToAvi(CVarnelDoc& doc, const SequenceShell& shell, std::int32_t i) {
    CGlobalState& g = doc.State();
    if (!LoadOnlyFrame(doc, i)) return false;
    CPicture0& pic = g.pPictures[0];
    // The frame is written as loaded: no stored figures, channel or processing are applied before
    // AppendAviFrame, which reports its own failures.
    AppendAviFrame(g, pic, i);
    pic.bHidden = 0;
    doc.RefillPictureTable();
    Redraw(shell);
    ShowFrameNumber(shell, i);
    // True means only that the frame loaded; a failed write does not change it.
    return true;
}

void OnPlayFrames(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    if (!HasFrameList(g)) {
        g.bFramesRunning = 0;
        UncheckPlay(shell);
        return;
    }
    // A stored position outside the list is pulled into range first. The load result is ignored,
    // so a frame that fails to load is passed over and the run still advances.
    g.nCurFrame = std::clamp(g.nCurFrame, 0, ListLength(g) - 1);
    LoadSequenceFrame(doc, shell, g.nCurFrame);
    // Play stops at the last frame and unchecks the play command; it never wraps back to the first
    // frame.
    if (AdvancePastEnd(g)) UncheckPlay(shell);
}

void OnFirstFrame(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    if (!HasFrameList(g)) return;
    g.nCurFrame = 0;
    // Toolbar settings are read into the state before loading, so the shown frame is processed
    // with the current settings.
    if (shell.readToolbarParams) shell.readToolbarParams(g);
    LoadSequenceFrame(doc, shell, 0);
}

void OnPrevFrame(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    if (!HasFrameList(g)) return;
    if (shell.readToolbarParams) shell.readToolbarParams(g);
    // At frame 0 the step stays at 0 and reloads that frame.
    g.nCurFrame = std::clamp(g.nCurFrame - 1, 0, ListLength(g) - 1);
    LoadSequenceFrame(doc, shell, g.nCurFrame);
}

void OnNextFrame(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    if (!HasFrameList(g)) return;
    if (shell.readToolbarParams) shell.readToolbarParams(g);
    g.nCurFrame = std::clamp(g.nCurFrame + 1, 0, ListLength(g) - 1);
    LoadSequenceFrame(doc, shell, g.nCurFrame);
}

void OnWriteAviStep(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    // Without an open file there is nothing to write: the run ends.
    if (!g.pAviFile || ListLength(g) == 0) {
        // FinishAviFile also works with no file open: it clears bAviFromFrames and returns true.
        FinishAviFile(g);
        g.bFramesRunning = 0;
        UncheckPlay(shell);
        return;
    }
    g.nCurFrame = std::clamp(g.nCurFrame, 0, ListLength(g) - 1);
    // The write result is not checked, so a frame that fails to load or write is skipped, the step
    // still advances, and later frames take its place in the file.
    WriteFrameToAvi(doc, shell, g.nCurFrame);
    if (AdvancePastEnd(g)) {
        // After the last frame, the file is finished and closed within the same command.
        FinishAviFile(g);
        UncheckPlay(shell);
    }
}

void OnOpenAvi(CVarnelDoc& doc, const SequenceShell& shell) {
    CGlobalState& g = doc.State();
    platform::FileDialogSpec spec;
    spec.filter = kAviOpenFilter;
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (!path) {
        Redraw(shell);
        return;
    }
    // The open flag is cleared first, so a failed or format-less open leaves no video marked as
    // open.
    g.bVideoOpen = 0;
    // seconds and frames start from the state's values and are passed in and out of OpenVideoFile;
    // the state takes them back only on the paths below.
    std::int32_t seconds = g.nVideoSeconds;
    std::int32_t frames = g.nVideoFrames;
    platform::Status opened;
    const int r = OpenVideoFile(g, *path, seconds, frames, opened);
    if (r == kVideoFailed) {
        platform::Warn(platform::msg::CannotOpenFile(platform::msg::Path(*path), opened.message));
        Redraw(shell);
        return;
    }
    // Result 1 is an opened file whose frame format cannot be used: only its length in seconds is
    // kept, and the pictures stay.
    if (r == 1) {
        g.nVideoSeconds = seconds;
        platform::Warn(platform::msg::kNoFrameFormat);
        Redraw(shell);
        return;
    }
    // The file is open: only now do its frames take the place of the pictures.
    g.bVideoOpen = 1;
    if (doc.HasPictures()) {
        doc.DeleteAllPictures();
        doc.RefillPictureTable();
    }
    g.nVideoSeconds = seconds;
    g.nVideoFrames = frames;
    g.nVideoFrame = 0;
    // The slider range is the frame count reported by OpenVideoFile.
    if (shell.setFrameSliderRange) shell.setFrameSliderRange(frames);
    Redraw(shell);
}

void RegisterSequenceCommands(platform::CommandRouter& router, CVarnelDoc& doc,
                              SequenceShell shell) {
    using platform::CommandState;
    using platform::Route;
    // The shell is moved into one shared copy that every handler holds, so it lives as long as the
    // registrations; doc and its state are captured by reference and must outlive the router's use
    // of them.
    const auto s = std::make_shared<SequenceShell>(std::move(shell));
    CGlobalState& g = doc.State();
    router.Register(Route::Document, platform::kCmdPlayFramesStep,
                    [&doc, s] { OnPlayFrames(doc, *s); });
    router.Register(
        Route::Document, platform::kCmdFirstFrame, [&doc, s] { OnFirstFrame(doc, *s); },
        [&g](CommandState& st) { st.enabled = g.bFramesRunning == 0 && g.bFrameList != 0; });
    router.Register(
        Route::Document, platform::kCmdPrevFrame, [&doc, s] { OnPrevFrame(doc, *s); },
        [&g](CommandState& st) {
            st.enabled = g.bFramesRunning == 0 && g.nCurFrame != 0 && g.bFrameList != 0;
        });
    router.Register(
        Route::Document, platform::kCmdNextFrame, [&doc, s] { OnNextFrame(doc, *s); },
        [&g](CommandState& st) {
            // Next is disabled at frame nFrames - 1, the last one.
            st.enabled = g.bFramesRunning == 0 && g.nCurFrame != g.nFrames - 1 && g.bFrameList != 0;
        });
    router.Register(Route::Document, platform::kCmdWriteAviStep,
                    [&doc, s] { OnWriteAviStep(doc, *s); });
    router.Register(Route::Document, platform::kCmdOpenAvi, [&doc, s] { OnOpenAvi(doc, *s); });
}
