#pragma once
// The intensity profiles of the library routines. A part of the state block
// (picture/global_state.h).

#include <cstdint>

#include "picture/work_areas.h"

struct ProfileState {
    ProfileWork profileWork;
};
