#pragma once
// Loading a picture through the codec layer bound in the state block.

#include <string>

#include "picture/state/global_state_fwd.h"
#include "platform/codec/codec_status.h"

// Binds this program's codec layer into the state block and initialises it.
void BindCodecLibrary(CGlobalState& g);

// Decodes the file into the work picture: pixels, size, depth (8 or 24), zoom 1, the header
// (8-bit pictures take the file's colour table, which becomes the custom palette; any other load
// clears the custom palette) and the adjusted buffer. A usable result (kOk, or kIncomplete for a
// damaged file whose missing part is filled) leaves the picture in picWork; on any other the
// work picture is empty and the custom palette is as it was.
platform::Status LoadCodecIntoWork(CGlobalState& g, const std::string& path);
