#pragma once
// The program folder and the parameter record (param0.par). A part of the state block
// (picture/global_state.h).

#include <cstdint>

#include "picture/param_record.h"

struct SettingsState {
    char szProgramDir[260] = {};
    ParamRecord params;
};
