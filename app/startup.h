#pragma once
// The main window's start-up work on the state block: the program folder, the two start-up
// files, the start values; and the write-back of the parameters at exit.

#include <string>

#include "picture/state/global_state_fwd.h"

struct StartupOutcome {
    bool paramsRead = false;
    // The parameter file exists but could not be read: it must not be overwritten at exit.
    bool paramsUnreadable = false;
    bool maskRead = false;
};

// Sets szProgramDir, reads ParIm/param0.par and ParIm/maska1.msk (each failure, and what a reader
// mended, is reported to the operator and start-up goes on), applies the start-up rules and the
// pseudo-colour division.
StartupOutcome LoadStartupState(CGlobalState& g, const std::string& programDir);

// Writes the parameter record back to ParIm/param0.par, atomically; skipped when the file
// existed but could not be read at start-up. Reports a failed write. Returns true when written.
bool SaveParamsAtExit(const CGlobalState& g, const StartupOutcome& outcome);
