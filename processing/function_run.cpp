#include "processing/function_run.h"

#include <utility>

#include "picture/display_copy.h"
#include "picture/stopwatch.h"
#include "picture/undo_history.h"

namespace {

// A routine with a saving form keeps the undo snapshot in the pass that changes the pixels,
// where RunFunction would run it; it cannot fail, so RunFunction's answer is the check's.
// False: nothing ran.
bool RunSavingSnapshot(const CGlobalState& g, CPicture0& pic, std::int32_t code,
                       const FunctionParams& params, FunctionOutcome& outcome) {
    const ProcessingFunction* f = FindProcessingFunction(code);
    if (!f || !f->runSaving || (pic.nBpp != 8 && pic.nBpp != 24)) return false;
    FunctionOutcome checked = CheckFunction(g, pic, code, params);
    if (checked.status != FunctionStatus::kDone) return false;
    if (!PushUndo(pic, [&](unsigned char* old, std::size_t n) { f->runSaving(pic, old, n); }))
        return false;
    outcome = std::move(checked);
    return true;
}

}  // namespace

FunctionRun RunWithHistory(CGlobalState& g, CPicture0& pic, std::int32_t code,
                           const FunctionParams& params) {
    FunctionRun run;
    StartTimer(StatePart<FiltersFramesState>(g));
    bool saved = RunSavingSnapshot(g, pic, code, params, run.outcome);
    if (!saved) {
        saved = PushUndo(pic);
        run.outcome = RunFunction(g, pic, code, params);
    }
    run.seconds = ElapsedMs(StatePart<FiltersFramesState>(g)) / 1000.0;
    if (saved && SameAsLastSnapshot(pic)) {
        // A threshold in the grey view, say: the time of a run that did nothing would read as a
        // result.
        DropLastSnapshot(pic);
        run.changed = false;
        return run;
    }
    UpdateDisplayCopy(pic);
    KeepResultForRedo(pic);
    PrepareNextSnapshot(pic);
    return run;
}
