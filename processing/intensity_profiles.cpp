/*
 * Builds intensity profiles from a picture's processing rectangle and keeps them in ProfileState's
 * list together with a current index. A profile is one row or one column sampled into floats: the
 * byte itself for 8-bit pixels, otherwise the grey level of the blue, green and red bytes.
 * Creating a profile appends it and makes it current, or, with slotMode, replaces the current one.
 * The other routines release samples or shrink the list while keeping the current index within it.
 */
#include "processing/intensity_profiles.h"

#include <cstdio>
#include <new>
#include <utility>

#include "platform/text.h"
#include "processing/pixel_block.h"

namespace {

// 0.3 R + 0.59 G + 0.11 B with float weights and a float sum, limited to 255, truncated.
float GreyLevel(const unsigned char* bgr) {
    float v = 0.3f * bgr[2] + 0.59f * bgr[1] + 0.11f * bgr[0];
    if (v > 255.0f) v = 255.0f;
    return static_cast<float>(static_cast<std::int32_t>(v));
}

}  // namespace

bool CreateProfile(ProfileState& g, CPicture0& pic, std::int32_t horizontal, std::int32_t slotMode,
                   std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return false;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    if (r.Empty()) return false;

    IntensityProfile p;
    p.bInUse = 1;
    p.bHorizontal = horizontal ? 1 : 0;
    char caption[64];
    if (horizontal) {
        // The row just inside the rectangle's upper bound: the bound itself may lie outside
        // the picture.
        const std::int32_t y = r.y2 - 1;
        p.nX1 = r.x1, p.nX2 = r.x2, p.nY1 = y, p.nY2 = y;
        // Samples run from x1 to x2 - 1; for example, x1 = 10 and x2 = 15 give 5 samples.
        p.nSamples = r.Width();
        std::snprintf(caption, sizeof caption, "x1 = %d  x2 = %d  y = %d", r.x1, r.x2, y);
        platform::SetFixedUtf8(p.szCaption2, "горизонталь");
    } else {
        // The column x1 is sampled from y1 to y2 - 1, while nY2 keeps the bound itself.
        p.nX1 = r.x1, p.nX2 = r.x1, p.nY1 = r.y1, p.nY2 = r.y2;
        p.nSamples = r.Height();
        std::snprintf(caption, sizeof caption, "x = %d  y1 = %d  y2 = %d", r.x1, r.y1, r.y2);
        platform::SetFixedUtf8(p.szCaption2, "вертикаль");
    }
    platform::CopyFixed(p.szCaption1, caption);
    if (!p.pSamples.Allocate(static_cast<std::size_t>(p.nSamples))) return false;
    for (std::int32_t i = 0; i < p.nSamples; ++i) {
        const std::int32_t x = horizontal ? r.x1 + i : r.x1;
        const std::int32_t y = horizontal ? r.y2 - 1 : r.y1 + i;
        const unsigned char* v = px.Row(y) + static_cast<std::int64_t>(x) * px.bytesPerPixel;
        // Any pixel size other than 1 byte is read as blue, green and red bytes.
        p.pSamples[i] = px.bytesPerPixel == 1 ? static_cast<float>(*v) : GreyLevel(v);
    }

    ProfileWork& list = g.profileWork;
    // Without a valid current index, the profile is appended even when slotMode asks for
    // replacement.
    const bool replace = slotMode != 0 && list.nCurProfile >= 0 &&
                         list.nCurProfile < static_cast<std::int32_t>(list.profiles.size());
    if (replace) {
        // Replacement leaves nProfiles and nCurProfile unchanged.
        list.profiles[static_cast<std::size_t>(list.nCurProfile)] = std::move(p);
        return true;
    }
    try {
        list.profiles.push_back(std::move(p));
    } catch (const std::bad_alloc&) {
        // On allocation failure the counts are left as they were.
        return false;
    }
    list.nProfiles = static_cast<std::int32_t>(list.profiles.size());
    list.nCurProfile = list.nProfiles - 1;
    return true;
}

void FreeProfile(IntensityProfile& profile) {
    profile.pSamples.Reset();
    profile.nSamples = 0;
    // The profile stays in the list; only its samples are released.
    profile.bInUse = 0;
}

void ClearProfiles(ProfileState& g) {
    g.profileWork.profiles.clear();
    g.profileWork.nProfiles = 0;
    // The current index is reset to 0 even though the list is now empty.
    g.profileWork.nCurProfile = 0;
}

void DeleteProfile(ProfileState& g, std::int32_t index) {
    ProfileWork& list = g.profileWork;
    if (index < 0 || index >= static_cast<std::int32_t>(list.profiles.size())) return;
    list.profiles.erase(list.profiles.begin() + index);
    list.nProfiles = static_cast<std::int32_t>(list.profiles.size());
    // With 3 profiles and current index 2, deleting any one leaves 2 profiles, and the index
    // becomes 1.
    if (list.nCurProfile >= list.nProfiles)
        list.nCurProfile = list.nProfiles > 0 ? list.nProfiles - 1 : 0;
}
