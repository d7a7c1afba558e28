#pragma once
// Listing the files of a folder into the state block's listing record, and removing the
// picture snapshots of the Par folder.

#include <cstdint>
#include <string>

#include "picture/state/global_state_fwd.h"
#include "picture/work_areas.h"

// count = 0, the folder copied in, then the name of every regular file of the folder that
// matches the pattern ('*' any run, '?' one character; a leading '/' is ignored), in name order,
// until the record's 256 places are full. A name that does not fit a place (255 bytes) is left
// out rather than cut, so a listed name always names its file. Returns the count.
std::int32_t ListFiles(const std::string& folder, FileListing& listing, const std::string& pattern);

// Deletes every *.sav file of <program folder>/Par, listing through CGlobalState::fileList.
// Returns how many were deleted.
std::int32_t DeleteSnapshotFiles(CGlobalState& g);

// True when the name matches the pattern ('*' and '?').
bool NameMatches(std::string_view name, std::string_view pattern);
