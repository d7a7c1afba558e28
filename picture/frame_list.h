#pragma once
// Building the frame list of an image sequence (CGlobalState::szFramesDir and szFrameNames) from
// names of one folder. The list keeps CP1251 names of at most 63 bytes, 4,096 of them: a name it
// cannot hold exactly is left out rather than cut, so every listed name names its file.

#include <cstdint>
#include <string>
#include <vector>

#include "picture/state/filters_frames_state.h"

struct FrameListOutcome {
    bool folderFits = true;        // false: the folder cannot be kept; the list is empty
    std::int32_t stored = 0;       // names now in the list
    std::int32_t unstorable = 0;   // names left out: too long, or not writable in CP1251
    std::int32_t beyondLimit = 0;  // names past the list's 4,096 places
};

// True when the UTF-8 text survives the trip through a CP1251 field of `size` bytes.
bool FitsCp1251Field(const std::string& utf8, std::size_t size);

// Replaces the frame list by the given names of the folder (UTF-8), in order. The run flags are
// left to the caller.
FrameListOutcome FillFrameList(FiltersFramesState& g, const std::string& folder,
                               const std::vector<std::string>& names);

// The operator's text for names left out, or empty when none was.
std::string FrameListShortfallText(const FrameListOutcome& outcome);
