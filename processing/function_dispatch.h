#pragma once
// Runs a code of the processing panel's operations (processing_functions.h). The panel reads
// P1 and P2, sets the processing rectangle, asks CheckFunction (showing the refusal text and
// stopping when there is one), pushes its undo snapshot, calls RunFunction, and rebuilds the
// display copy afterwards; the undo and display steps are the panel's, not this module's.

#include <cstdint>
#include <string>
#include <string_view>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "processing/processing_functions.h"

// C's atoi: leading blanks, an optional sign, decimal digits up to the first other character;
// 0 when there are none. Values beyond the 32-bit range are held at its ends.
std::int32_t ParseIntParam(std::string_view text);
// C's atof with the decimal point ".", whatever the process locale.
double ParseDoubleParam(std::string_view text);
FunctionParams ParseFunctionParams(std::string_view p1, std::string_view p2);

enum class FunctionStatus {
    kDone,        // the routine ran
    kNoFunction,  // code 0 (root or group) or a code the tree does not have: nothing to do
    kRejected,    // parameters the routine cannot use: nothing ran
    kNoMemory,    // the routine could not get its memory
};

struct FunctionOutcome {
    FunctionStatus status = FunctionStatus::kDone;
    std::string message;  // UTF-8, for a message box; empty when there is nothing to say
};

// Whether RunFunction would run the code's routine (kDone), and if not, why. The first form
// checks the parameters only; the second also what the routine needs from the state block.
FunctionOutcome CheckFunction(const CPicture0& pic, std::int32_t code, const FunctionParams& p);
FunctionOutcome CheckFunction(const CGlobalState& g, const CPicture0& pic, std::int32_t code,
                              const FunctionParams& p);
// Checks, then runs the code's routine for the picture's bit count (8 or 24; others change
// nothing).
FunctionOutcome RunFunction(CGlobalState& g, CPicture0& pic, std::int32_t code,
                            const FunctionParams& p);

// Code 65 chooses by P1: odd P1 up to 7 (negative odd values included) takes the n x n box
// with n = P1; every other P1 takes the row and column running means with P1 made even toward
// zero (9 gives 8).
struct BoxSmoothingChoice {
    bool box = false;  // BoxSmooth, else RowRunningMean then ColumnRunningMean
    std::int32_t n = 0;
    bool operator==(const BoxSmoothingChoice&) const = default;
};
BoxSmoothingChoice ChooseBoxSmoothing(std::int32_t p1);
