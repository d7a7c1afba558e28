#include "processing/function_run.h"

#include "picture/display_copy.h"
#include "picture/stopwatch.h"
#include "picture/undo_history.h"

FunctionRun RunWithHistory(CGlobalState& g, CPicture0& pic, std::int32_t code,
                           const FunctionParams& params) {
    FunctionRun run;
    StartTimer(g);
    const bool saved = PushUndo(pic);
    run.outcome = RunFunction(g, pic, code, params);
    run.seconds = ElapsedMs(g) / 1000.0;
    if (saved && SameAsLastSnapshot(pic)) {
        // A threshold in the grey view, say: the time of a run that did nothing would read as a
        // result.
        DropLastSnapshot(pic);
        run.changed = false;
        return run;
    }
    UpdateDisplayCopy(pic);
    KeepResultForRedo(pic);
    return run;
}
