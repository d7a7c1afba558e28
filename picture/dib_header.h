#pragma once
// Headers and colour tables built for pictures.

#include "picture/picture0.h"
#include "picture/state/picture_list_state.h"
#include "platform/dib.h"
#include "platform/owned_array.h"

void FillGreyPalette(platform::RgbQuad (&palette)[256]);
// Two entries: black, then white.
void FillBlackWhitePalette(platform::RgbQuad (&palette)[2]);
// The picture colour table: the custom table of the last 8-bit codec load while it is active,
// else the grey ramp.
void FillPalette(const PictureListState& g, platform::RgbQuad (&palette)[256]);

// Builds the header of a picture from its nBpp, width and height, and puts it at (0, 0).
// An 8-bit header takes the colour table by FillPalette. The custom table then belongs to that
// picture: the builder clears bCustomPalette, so a table read from one file never recolours a
// picture built later (a blank picture, a restored snapshot).
// False when the memory cannot be had (the picture keeps no header then).
bool BuildDibHeader(PictureListState& g, CPicture0& pic);
bool BuildWorkDibHeader(PictureListState& g);
bool BuildDibHeader24(CPicture0& pic);

// Gives the picture a new header block and points CPicture0::pbi and pbih into it.
void AdoptHeader(CPicture0& pic, platform::OwnedArray<platform::BitmapInfo> header);

// Frees and reallocates the adjusted buffer (stride x height at nBpp), contents undefined; false
// when out of memory or when the picture has no size.
bool AllocAdjustedBuffer(CPicture0& pic);
