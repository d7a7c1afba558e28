#pragma once
// The two overlay modes of the view: where pictures 0 and 1 overlap, transparency shows their
// blend and subtraction their difference around mid-grey; picture 1 is drawn first and picture
// 0's combined copy over it. Nothing is drawn when the pair cannot be overlaid (another zoom or
// depth, a depth other than 8 or 24 bits, a channel view), so the view shows its background.
// Only the part that lands on the surface is combined: whatever is shown is fresh.

#include "picture/picture0.h"

namespace platform {
class DeviceContext;
}

// Transparency: DrawBlendedPairFull at zoom exactly 1.0, DrawBlendedPairReduced otherwise.
void DrawBlendedPair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, float percent);
// At zoom 1.0: the blend goes into picture 0's full-size display copy (built again when it does
// not match the picture).
void DrawBlendedPairFull(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, float percent);
// Below zoom 1.0: the blend of the two reduced display copies goes into picture 0's reduced work
// buffer. At the enlarged zooms, where there is no reduced copy, the blend of the full-size
// pixels goes into picture 0's full-size display copy and both are drawn magnified.
void DrawBlendedPairReduced(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                            float percent);
// Subtraction at zoom 1.0 into picture 0's full-size display copy.
void DrawDifferencePair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1);
