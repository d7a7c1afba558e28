#pragma once
// Scores of one placement of a template over a search plane, for the template searches. Planes
// are rows of one byte per pixel; (x, y) is the placement of the template's pixel (0, 0), and
// the th x tw window must lie inside the search plane.

#include <cstdint>

// Sum of |search(y + j, x + i) - tmpl(j, i)| over the template. Exact.
std::int64_t SadWindow(const unsigned char* search, std::int64_t searchStride,
                       const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                       std::int32_t y, std::int32_t tw, std::int32_t th);

// The same, given up (returning a value above `bound`) as soon as a row's running sum passes
// bound: a search keeps only placements at most as far as its best.
std::int64_t SadWindowBounded(const unsigned char* search, std::int64_t searchStride,
                              const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                              std::int32_t y, std::int32_t tw, std::int32_t th, std::int64_t bound);

// Normalised correlation: with m and v the mean and variance (divided by n = tw th) of the
// search window, (sum of (s - m)(t - tmean) / n) / sqrt(v x tvar). It is worked out from the
// window's exact integer sums (NccFromSums): as the s - m sum to 0, the numerator is
// sum s t - (sum s)(sum t) / n whatever tmean is, and n v = sum s^2 - (sum s)^2 / n. A flat
// window or template (v x tvar = 0) correlates with nothing: 0.
float NccWindow(const unsigned char* search, std::int64_t searchStride, const unsigned char* tmpl,
                std::int64_t tmplStride, std::int32_t x, std::int32_t y, std::int32_t tw,
                std::int32_t th, float tmean, float tvar);

// The exact sums of one placement: of the window's levels s, of s^2 and of s t.
struct NccSums {
    std::int64_t s = 0, ss = 0, st = 0;
};
NccSums NccWindowSums(const unsigned char* search, std::int64_t searchStride,
                      const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                      std::int32_t y, std::int32_t tw, std::int32_t th);
// The sum of the template's levels.
std::int64_t TemplateSum(const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t tw,
                         std::int32_t th);
// The correlation from a placement's exact sums, the template's sum t and n = tw th pixels: with
// C = n st - s t and V = n ss - s^2 (exact integers, each rounded once to double; C / n^2 and
// V / n^2 are the written-out numerator and variance), C / (n sqrt(V tvar)), 0 where V tvar is
// not above 0. Every road to a score gives this in these double steps, so equal sums give equal
// scores, bit for bit.
float NccFromSums(const NccSums& w, std::int64_t t, std::int64_t n, float tvar);

// The template's mean and variance (divided by n) as NccWindow takes them.
void TemplateMeanVariance(const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t tw,
                          std::int32_t th, float& mean, float& variance);

// +1 where both pixels are non-zero, -1 where exactly one is, 0 where both are zero.
std::int64_t MaskAgreement(const unsigned char* search, std::int64_t searchStride,
                           const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                           std::int32_t y, std::int32_t tw, std::int32_t th);

// |x2 - x1| + |y2 - y1|.
std::int64_t CityBlockDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// The smallest city-block distance from (x, y) to the n points (x, y pairs); -1 without points.
std::int64_t MinCityBlockDistance(std::int32_t x, std::int32_t y, const std::int32_t* points,
                                  std::int32_t n);
