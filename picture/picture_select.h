#pragma once
// Selection of pictures in the view (CPicture0::bSelected and the order of selection).

#include <cstdint>

#include "picture/picture0.h"

// Clears the selection flag and order of every picture.
void ClearPictureSelection(CPicture0* pics, std::int32_t count);

// Number of selected pictures.
std::int32_t CountSelectedPictures(const CPicture0* pics, std::int32_t count);

// Index of the first selected picture, -1 when none is.
std::int32_t FindFirstSelectedPicture(const CPicture0* pics, std::int32_t count);

// -1 unless exactly two pictures are selected; otherwise 2, with their indexes in the order in
// which they were selected.
std::int32_t GetTwoSelectedPictures(const CPicture0* pics, std::int32_t count, std::int32_t& first,
                                    std::int32_t& second);

// Moves every selected picture whose order is above `order` one place down.
void ShiftSelectionOrder(CPicture0* pics, std::int32_t count, std::int32_t order);
