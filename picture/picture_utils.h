#pragma once
// Picture buffer housekeeping and reshaping.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/picture_list_state.h"

// Frees the header, pixels, display copies, adjusted and reduced buffers and the object list.
// Undo snapshots and figures are freed by their own routines.
void FreePicture(CPicture0& pic);

// FreePicture on each of n pictures.
void FreeAllPictures(CPicture0* pics, std::int32_t count);

// A blank (zero, black) picture "new" in the work record. The caller empties the work record
// first. False when the size is not positive or the memory cannot be had.
bool NewWorkPicture(PictureListState& g, std::int32_t bits, std::int32_t width,
                    std::int32_t height);

// True when the picture holds 8- or 24-bit pixels of its stated size.
bool PictureHasPixels(const CPicture0& pic);

// The routines below change the picture's size in place: its header (biWidth, biHeight,
// biSizeImage) follows, and an adjusted buffer, when there is one, is reallocated to the new size
// (zero, to be rebuilt with the display copy). Each returns false and leaves the picture as it
// was when the request does not fit the picture or the memory cannot be had.

// Keeps only the processing rectangle [nRoiX1, nRoiX2) x [nRoiY1, nRoiY2). An empty rectangle,
// or one reaching outside the picture, is refused.
bool CropPicture(CPicture0& pic);

// Keeps the first `width` columns and the rows from `fromRow` (counted from the bottom) up.
bool CropToWidthAndRows(CPicture0& pic, std::int32_t width, std::int32_t fromRow);

// Doubles width and height, repeating every pixel into a 2 x 2 block.
bool EnlargePicture2x(CPicture0& pic);

// Widens the picture by `side` columns on each side, each side filled with a copy of the
// picture's edge strip of that width.
bool PadPictureSides(CPicture0& pic, std::int32_t side);

// A second picture: a copy of the pixels and its own copy of the header, zoom 1.0. dst is
// emptied first; false when the source has no pixels or the memory cannot be had.
bool CopyPicture(const CPicture0& src, CPicture0& dst);

// The rectangle [x1, x2) x [y1, y2) of a picture as a new work picture (zoom 1.0, header built
// from the state's palette). False, with the work record untouched, when the rectangle is empty or
// reaches outside the picture.
bool CopyRegionToWork(PictureListState& g, const CPicture0& pic, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2);
