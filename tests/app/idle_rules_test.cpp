/*
 * Checks the order in which the idle rules pick a command by running the same test over a table of
 * flag settings. Each case fills the seven run-state flags of a fresh global state and calls
 * ChooseIdleCommand. It then compares the returned command and pause with the expected values.
 * Going by the expectations: a running sequence with a frame list plays a step every 100 ms, or
 * writes an AVI step when the AVI flag is exactly 1. Otherwise camera streaming wins unless a
 * frame list exists, then open-file video at 50 ms, then the recording check. A command of 0 with
 * a pause of 0 means there is nothing to do.
 */
#include "app/idle_rules.h"

#include <gtest/gtest.h>

#include "picture/global_state.h"
#include "platform/commands.h"
#include "support/test_support.h"

namespace {

// These are plain ints, not bools, so cases can store values such as 2 and check that the rules
// treat only 1 as set.
struct Flags {
    int framesRunning, frameList, aviFromFrames, cameraStream, videoPlaying, videoOpen, recording;
};

// what is the gtest case name, the printed parameter and the failure message all at once.
struct Case {
    const char* what;
    Flags f;
    int command;
    int pause;
};

// gtest finds this overload by lookup, so a failing case prints its description instead of raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class IdleRules : public ::testing::TestWithParam<Case> {};

TEST_P(IdleRules, ChoosesTheFirstRuleThatHolds) {
    const Case& c = GetParam();
    // Every case starts from a default-constructed state, so fields this test does not set keep
    // their defaults.
    auto g = std::make_unique<CGlobalState>();
    g->bFramesRunning = c.f.framesRunning;
    g->bFrameList = c.f.frameList;
    g->bAviFromFrames = c.f.aviFromFrames;
    g->bCameraStream = c.f.cameraStream;
    g->bVideoPlaying = c.f.videoPlaying;
    g->bVideoOpen = c.f.videoOpen;
    g->bRecording = c.f.recording;
    const IdleStep step = ChooseIdleCommand(*g);
    EXPECT_EQ(step.command, c.command) << c.what;
    EXPECT_EQ(step.pauseMs, c.pause) << c.what;
}

using namespace platform;

// The cases are grouped roughly by rule, and each group's conflict cases show which rule wins when
// two of them hold.
INSTANTIATE_TEST_SUITE_P(
    Table, IdleRules,
    ::testing::Values(
        Case{"nothing runs", {0, 0, 0, 0, 0, 0, 0}, 0, 0},
        Case{"sequence plays", {1, 1, 0, 0, 0, 0, 0}, kCmdPlayFramesStep, 100},
        Case{"sequence beats streaming", {1, 1, 0, 1, 0, 0, 0}, kCmdPlayFramesStep, 100},
        Case{"sequence beats video and recording", {1, 1, 1, 1, 1, 1, 1}, kCmdPlayFramesStep, 100},
        Case{"AVI written from frames", {1, 0, 1, 0, 0, 0, 0}, kCmdWriteAviStep, 0},
        Case{"AVI flag other than 1 falls through", {1, 0, 2, 0, 0, 0, 0}, 0, 0},
        Case{"AVI flag 2 falls through to video", {1, 0, 2, 0, 1, 1, 0}, kCmdVideoNextFrame, 50},
        Case{"streaming", {0, 0, 0, 1, 0, 0, 0}, kCmdGrabCameraFrame, 0},
        Case{"streaming resumes after the run", {0, 0, 1, 1, 0, 0, 0}, kCmdGrabCameraFrame, 0},
        Case{"a stopped frame list blocks streaming", {0, 1, 0, 1, 0, 0, 0}, 0, 0},
        Case{"a stopped frame list blocks the recording check", {0, 1, 0, 0, 0, 0, 1}, 0, 0},
        Case{"streaming beats the recording check", {0, 0, 0, 1, 0, 0, 1}, kCmdGrabCameraFrame, 0},
        Case{"video playback", {0, 0, 0, 0, 1, 1, 0}, kCmdVideoNextFrame, 50},
        Case{"video flag other than 1", {0, 0, 0, 0, 2, 1, 0}, 0, 0},
        Case{"video without an open file", {0, 0, 0, 0, 1, 0, 0}, 0, 0},
        Case{"video beats the recording check", {0, 0, 0, 0, 1, 1, 1}, kCmdVideoNextFrame, 50},
        Case{"recording check", {0, 0, 0, 0, 0, 0, 1}, kCmdRecordingTimeCheck, 0},
        Case{"recording check with video flag but no file",
             {0, 0, 0, 0, 1, 0, 1},
             kCmdRecordingTimeCheck,
             0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // The generated test names come from the descriptions, so gtest needs each description to
        // give a distinct name.
        return testing_support::CaseName(info.param.what);
    });

}  // namespace
