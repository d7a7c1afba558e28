#pragma once
// Histogram records kept in the document's arrays: CGist (brightness) and CGist2 (object sizes).

#include <cstdint>

#include "platform/owned_array.h"

constexpr int kGistBins = 256;

struct CGist {
    std::int32_t nThreshold = 0;        // from the iterative threshold search
    std::int32_t bHidden = 0;           // not drawn in the chart
    platform::OwnedArray<float> pBins;  // 256 normalised bins
};

enum Gist2Kind : std::int32_t { kGist2Diameter = 0, kGist2Width, kGist2Height, kGist2S1, kGist2S2 };

struct CGist2 {
    std::int32_t nKind = 0;
    std::int32_t nObjects = 0;
    std::int32_t nIntervals = 0;
    float fIntervalWidth = 0;
    float fMean = 0;
    float fStdDev = 0;
    std::int32_t bHidden = 0;
    platform::OwnedArray<float> pPercent;  // one per interval
};
