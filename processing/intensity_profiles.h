#pragma once
// The list of intensity profiles kept in the state block (CGlobalState::profileWork).

#include <cstdint>

#include "picture/intensity_profile.h"
#include "picture/picture0.h"
#include "picture/state/profile_state.h"

// Samples the levels along one line into a profile: horizontal, the top row of the rectangle
// (the processing rectangle when useRect is set, else the whole picture) from x1 to x2 - 1;
// vertical, its left column from y1 to y2 - 1. A 24-bit pixel gives its grey value. slotMode 0
// appends a new record and makes it current; any other value replaces the current record (or
// appends the first). False, with the list unchanged, when the rectangle is empty, the picture
// has no 8-bit or 24-bit pixels, or the memory cannot be had.
bool CreateProfile(ProfileState& g, CPicture0& pic, std::int32_t horizontal, std::int32_t slotMode,
                   std::int32_t useRect);

// Releases one record's samples (the record stays, not in use).
void FreeProfile(IntensityProfile& profile);
// Empties the list.
void ClearProfiles(ProfileState& g);
// Removes record `index` and closes the gap; an index outside the list does nothing.
void DeleteProfile(ProfileState& g, std::int32_t index);
