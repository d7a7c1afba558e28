#pragma once
// The object finder: connected regions on one side of a brightness threshold, found in a
// two-level copy of the picture (the plane) and appended to the picture's object list as their
// bounding boxes. The picture's pixels never change.

#include <cstdint>
#include <vector>

#include "picture/param_record.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// Values of the plane.
constexpr std::uint8_t kPlaneAbove = 255;  // level above the threshold
constexpr std::uint8_t kPlaneBelow = 0;    // at or below it
constexpr std::uint8_t kPlaneFilled = 90;  // taken by a region of this search

// How a search ended.
enum class FindResult {
    kDone,      // the scan ran to its end
    kListFull,  // the list holds kMaxObjects records; the search stopped there
    kNoMemory,  // the plane or the object block could not be had; nothing was done
};

// Ratio of the processing rectangle's pixels above the threshold to the others; 1.0 when no
// pixel is at or below it.
void AboveThresholdRatio(const CPicture0& pic, std::int32_t threshold, float* ratio);

// One search over the processing rectangle: bright regions when at most a third of the
// rectangle lies above the threshold, dark regions otherwise. Start points inside a record from
// firstIndex on are skipped. Regions with areaMin < S2 < areaMax are appended (the 24-bit
// routines also want them strictly inside the rectangle). Allocates the object block when the
// picture has none.
FindResult FindObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                       std::int32_t areaMax, std::int32_t firstIndex);

// The 8-bit routine when CPicture0::nBpp is 8, else the 24-bit one.
FindResult FindDarkObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                           std::int32_t areaMax, std::int32_t firstIndex);
FindResult FindBrightObjects(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                             std::int32_t areaMax, std::int32_t firstIndex);
FindResult FindDarkObjects8(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                            std::int32_t areaMax, std::int32_t firstIndex);
FindResult FindBrightObjects8(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                              std::int32_t areaMax, std::int32_t firstIndex);
// Return kDone at once unless CPicture0::nBpp is 24.
FindResult FindDarkObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                             std::int32_t areaMax, std::int32_t firstIndex);
FindResult FindBrightObjects24(CPicture0& pic, std::int32_t threshold, std::int32_t areaMin,
                               std::int32_t areaMax, std::int32_t firstIndex);

// 1 when a record from firstIndex on contains (x, y) (corners inclusive), else 0.
std::int32_t IsInsideFoundObject(const CPicture0& pic, std::int32_t x, std::int32_t y,
                                 std::int32_t firstIndex);

// "1 порог": empties the list unless CGlobalState::bObjAppend is set, then one search at
// the parameters' nThresholdStart and area limits (CGlobalState::params).
FindResult FindObjectsOneThreshold(const CGlobalState& g, CPicture0& pic);

// "N порогов": empties the list, then searches at nThresholdStart + i x nThresholdStep for
// i = 0 .. nThresholdCount - 1, each skipping only the objects of its own threshold. Stops at
// the first search that does not end kDone. The searches run side by side on threads of their
// own; the list is what one search after the other would have made.
FindResult FindObjectsThresholdSeries(const CGlobalState& g, CPicture0& pic);

// The thresholds of a series: nThresholdStart + i x nThresholdStep for i = 0 ..
// nThresholdCount - 1 that lie in 1..255, in that order, each once (a step of 0 gives one).
// At most 255, whatever the count.
std::vector<std::int32_t> SeriesThresholds(const ParamRecord& p);

// Scans the lowest row of the processing rectangle of an 8-bit picture for the first pixel at
// or below the threshold whose left neighbour is above it, fills that region of oldValue pixels
// with kPlaneFilled in the picture itself and, when a pixel was filled, appends its bounds grown
// by one pixel on every side. No command uses it.
void FindObjectInRow(CPicture0& pic, std::int32_t oldValue, std::int32_t threshold);
