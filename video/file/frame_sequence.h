#pragma once
// The document's commands on a frame list (the image files of a folder) and on video files:
// loading one frame with its per-frame processing, continuous and manual stepping, writing the
// list into an AVI file one frame per step, and opening a video file in the video-file engine.
// Plain C++: the main window's parts they touch come through SequenceShell.

#include <cstdint>
#include <functional>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

class CVarnelDoc;
namespace platform {
class CommandRouter;
}

// What the commands ask of the main window. Each may be empty.
struct SequenceShell {
    platform::CommandRouter* router = nullptr;             // redraw, the play button's check
    std::function<void(CGlobalState&)> readToolbarParams;  // processing type, P1, P2
    std::function<void(int pane, const std::string& text)> setPaneText;
    std::function<void(std::int32_t frames)> setFrameSliderRange;  // frames 0 .. frames - 1
};

// The full path of frame i of the list (i within the list): the folder, '/' and the name.
std::string FramePath(const CGlobalState& g, std::int32_t i);
// Frame i of the list becomes the only picture, with the stored figures, the frame channel and
// the per-frame processing. The pictures are replaced only once the frame loaded; false (and
// nothing changed) when i is outside the list or the file yields no picture.
bool LoadSequenceFrame(CVarnelDoc& doc, const SequenceShell& shell, std::int32_t i);
// Copies the stored figure set (CGlobalState::pStoredFigs) onto the current picture, with the
// stored calibration and the state block's figure colours. Stops at an entry that does not read.
void ApplyStoredFigures(CVarnelDoc& doc, CPicture0& pic);
// Frame i becomes the only picture and is appended to the AVI file being written.
bool WriteFrameToAvi(CVarnelDoc& doc, const SequenceShell& shell, std::int32_t i);

// 32809: one step of continuous playback; the pump waits 100 ms before the next.
void OnPlayFrames(CVarnelDoc& doc, const SequenceShell& shell);
// 32814, 32815, 32816: manual stepping (a frame list is needed).
void OnFirstFrame(CVarnelDoc& doc, const SequenceShell& shell);
void OnPrevFrame(CVarnelDoc& doc, const SequenceShell& shell);
void OnNextFrame(CVarnelDoc& doc, const SequenceShell& shell);
// 32823: one step of writing the list into the AVI file; the last frame finishes the file.
void OnWriteAviStep(CVarnelDoc& doc, const SequenceShell& shell);
// 34702 "Открыть *.avi файл ...".
void OnOpenAvi(CVarnelDoc& doc, const SequenceShell& shell);

// Registers the commands above on the document's route with their update rules.
void RegisterSequenceCommands(platform::CommandRouter& router, CVarnelDoc& doc,
                              SequenceShell shell);
