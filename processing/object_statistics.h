#pragma once
// Object-size statistics: one size of every object of a picture's list, summarised in a CGist2
// record (count, mean, population deviation, interval width, percentage per interval).

#include <cstdint>

#include "picture/gist.h"
#include "picture/obj_rect.h"
#include "picture/picture0.h"

// w = x2 - x1, h = y2 - y1 and the diameter sqrt(w^2 + h^2) (squares summed in integers, the
// root in double, stored as float).
void ObjectGeometry(const CObjRect& obj, std::int32_t* w, std::int32_t* h, float* diameter);

// Fills rec from the picture's objects by the record's kind and number of intervals B; the
// hidden flag is left alone. Sizes are binned by their integer part into B intervals of width
// (largest + 0.5) / B; sizes past the last interval's own range go into the last interval, and
// a size below 0 (a damaged record) counts as 0. A kind outside 0..4 sets only the count.
// With no objects everything is 0. When B < 1 or the percentages hold fewer than B floats, the
// intervals cannot be laid out: count, mean and deviation are set, width and percentages not.
void ObjectStatistics(const CPicture0& pic, CGist2& rec);
