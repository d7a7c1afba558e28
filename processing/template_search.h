#pragma once
// Exhaustive template searches between two pictures through the alignment work area
// (CGlobalState::alignWork): the search area is rectangle A of picture a, the template rectangle
// B of picture b, each limited to its picture; one byte per pixel (the blue byte of a 24-bit
// picture). Every placement of the template inside the area is scored, the last one in each
// direction included; the result's offset counts from the area's corner and is set from the
// first placement on, so it always names a placement that was scored.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/filters_frames_state.h"
#include "picture/work_areas.h"
#include "processing/placement_search.h"

// The smallest sum of absolute differences (SadWindow) wins, the first on ties.
MatchResult<std::int64_t> MatchTemplateSad(FiltersFramesState& g, CPicture0& a, CPicture0& b);
// The largest normalised correlation (NccWindow, with the template's mean and variance) wins,
// the first on ties.
MatchResult<float> MatchTemplateNcc(FiltersFramesState& g, CPicture0& a, CPicture0& b);
// A search plane and a template, rows of one byte per pixel.
struct NccPlanes {
    const unsigned char* search = nullptr;
    std::int64_t searchStride = 0;
    std::int32_t sw = 0, sh = 0;
    const unsigned char* tmpl = nullptr;
    std::int64_t tmplStride = 0;
    std::int32_t tw = 0, th = 0;
};
// The scores of every placement at once, row after row into scores ((sw - tw + 1) x (sh - th +
// 1)), each equal to NccWindow's there: the sums of s t from transforms (correlation_sums.h),
// those of s and s^2 from running sums. False, writing nothing, where the transforms do not pay
// or cannot be trusted: the search then scores each placement by itself.
bool NccScoreMap(const NccPlanes& p, float tvar, float* scores);

// The mask agreement of every placement at once, row after row into scores, equal to
// MaskAgreement's there: on planes of ones where the pixels are not zero, 3 x the sum of the
// products (from the transforms) less the window's and the template's counts of ones. False,
// writing nothing, where the transforms do not pay or cannot be trusted.
bool MaskScoreMap(const NccPlanes& p, std::int64_t* scores);

// The largest MaskAgreement wins, the first on ties.
MatchResult<std::int64_t> MatchTemplateMask(FiltersFramesState& g, CPicture0& a, CPicture0& b);

// Rectangle r limited to the block.
PixelRect AlignArea(const AlignRect& r, const PixelBlock& px);
