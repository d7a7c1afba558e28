/*
 * Applies the levels byte map either to a preview copy of the display source or to the picture's
 * own pixels. Both build the map from the same parameters. The preview copies the whole source
 * before it maps only the work rectangle.
 */
#include "processing/levels.h"

#include "picture/work_rect.h"
#include "processing/byte_map.h"
#include "processing/display_source.h"
#include "processing/levels_table.h"
#include "processing/pixel_block.h"

bool ApplyLevelsToDisplay(CPicture0& pic, const LevelsParams& levels) {
    // Other depths leave the display untouched and still report success.
    if (pic.nBpp != 8 && pic.nBpp != 24) return true;
    LevelsTable map;
    BuildLevelsMap(levels, map);
    const PixelBlock src = DisplaySource(pic);
    if (!src) return true;
    // A copy sized for another picture or layout is replaced, never overrun.
    if (pic.pAdjustedBits.size() < src.Size() &&
        !pic.pAdjustedBits.AllocateForOverwrite(src.Size()))
        return false;
    const PixelBlock adj{pic.pAdjustedBits.data(), src.stride, src.width, src.height,
                         src.bytesPerPixel};
    const PictureRect w = GetWorkRect(pic, levels.useRoi != 0);
    const PixelRect r{w.x1, w.y1, w.x2, w.y2};
    // The planes name which bytes of each pixel are mapped: the single byte at 8 bits, and all
    // three bytes in the RGB view (nChannel 0).
    BytePlanes planes;
    if (adj.bytesPerPixel == 1)
        planes = BytePlanes{1, {0, 0, 0}};
    else if (pic.nChannel == 0)
        planes = BytePlanes{3, {0, 1, 2}};
    CopyWithByteMap(src, adj, r, planes, map);
    return true;
}

void ApplyLevelsToImage(CPicture0& pic, const LevelsParams& levels) {
    LevelsTable map;
    BuildLevelsMap(levels, map);
    const PixelBlock px = PicturePixels(pic);
    if (!px || !pic.pbi) return;
    ApplyByteMap(px, WorkRect(pic, px, levels.useRoi != 0),
                 ChangedBytes(pic, px, ChannelRule::kViewedChannel), map);
}
