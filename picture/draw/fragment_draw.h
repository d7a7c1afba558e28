#pragma once
// Drawing a fragment cut from a picture (picture/fragment.h) over the view.

#include "picture/fragment.h"
#include "picture/picture0.h"

namespace platform {
class DeviceContext;
}

// Paints the fragment pixel by pixel at the picture's fragment position, at the picture's zoom,
// each pixel mixed with the picture pixel beneath it: v = factor x fragment + (1 - factor) x
// picture in 32-bit float (factor limited to 0..1, the result to 0..255, truncated); where no
// picture pixel lies beneath, the fragment pixel alone. With `frame`, a dashed black frame
// around it.
void DrawFragmentBlended(platform::DeviceContext& dc, const CPicture0& pic,
                         const PictureFragment& frag, float factor, bool frame);
