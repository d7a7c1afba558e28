#pragma once
// Headers and colour tables built for pictures.

#include "picture/global_state.h"
#include "picture/picture0.h"

void FillGreyPalette(platform::RgbQuad (&palette)[256]);
// The picture colour table: the custom table of the last 8-bit codec load while it is active,
// else the grey ramp.
void FillPalette(const CGlobalState& g, platform::RgbQuad (&palette)[256]);

// Builds the header of a picture from its nBpp, width and height, and puts it at (0, 0).
// False when the memory cannot be had (the picture keeps no header then).
bool BuildDibHeader(const CGlobalState& g, CPicture0& pic);
bool BuildWorkDibHeader(CGlobalState& g);
bool BuildDibHeader24(CPicture0& pic);

// Frees and reallocates the adjusted buffer (stride x height at nBpp); false when out of memory.
bool AllocAdjustedBuffer(CPicture0& pic);
