#pragma once
// One run of the processing panel on a picture, with its history: the stopwatch, an undo
// snapshot before, the code's routine, and then either the result kept for redo with the display
// copy rebuilt, or, when the pixels did not change, the snapshot taken back (no empty step to
// undo). The panel shows the time or that nothing changed, and any message.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "processing/function_dispatch.h"

struct FunctionRun {
    FunctionOutcome outcome;
    bool changed = true;  // false only when a snapshot shows the pixels equal to before
    double seconds = 0;   // the routine's time, snapshot included
};

FunctionRun RunWithHistory(CGlobalState& g, CPicture0& pic, std::int32_t code,
                           const FunctionParams& params);
