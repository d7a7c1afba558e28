#pragma once
// Which command the idle pump sends next, from the run flags of the state block. The first rule
// that holds wins; the order is the priority among modes running at once.

#include "picture/state/global_state_fwd.h"

struct IdleStep {
    int command = 0;  // 0: no continuous mode runs
    int pauseMs = 0;  // wait after the command before the next step
};

IdleStep ChooseIdleCommand(const CGlobalState& g);
