#include "app/idle_rules.h"

#include "picture/global_state.h"
#include "platform/commands.h"

IdleStep ChooseIdleCommand(const CGlobalState& g) {
    // 1. An image sequence plays.
    // A shown frame stays 100 ms before the next is loaded.
    if (g.bFramesRunning != 0 && g.bFrameList != 0) return {platform::kCmdPlayFramesStep, 100};
    // 2. The frame list is being written into an AVI (exactly 1).
    if (g.bFramesRunning != 0 && g.bFrameList == 0 && g.bAviFromFrames == 1)
        return {platform::kCmdWriteAviStep, 0};
    // 3. Camera streaming, while no frame list exists or runs.
    if (g.bFramesRunning == 0 && g.bFrameList == 0 && g.bCameraStream != 0)
        return {platform::kCmdGrabCameraFrame, 0};
    // 4. Video playback on an open file (exactly 1), paced at 50 ms a frame.
    if (g.bVideoPlaying == 1 && g.bVideoOpen != 0) return {platform::kCmdVideoNextFrame, 50};
    // 5. The time check of a timed recording, with nothing else running.
    if (g.bFramesRunning == 0 && g.bFrameList == 0 && g.bCameraStream == 0 && g.bRecording != 0)
        return {platform::kCmdRecordingTimeCheck, 0};
    return {};
}
