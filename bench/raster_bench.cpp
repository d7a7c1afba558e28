// Filling a closed figure into a mask: the pixel area of a 2000-vertex wavy polygon spanning a
// 4096 x 4096 box (about 11 million pixels), and the seed fill alone over its outline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/contour_fill.h"
#include "picture/global_state.h"
#include "picture/mask_fill.h"

namespace {

constexpr int kVertices = 2000;

// A closed outline around (2048, 2048) whose radius wobbles seven times: concave, never
// crossing itself.
void WavyPolygon(CGlobalState& g) {
    for (int k = 0; k < kVertices; ++k) {
        const double a = 2.0 * 3.141592653589793 * k / kVertices;
        const double r = 1947.0 + 100.0 * std::sin(7.0 * a);
        g.nContourX[k] = static_cast<std::int32_t>(std::lround(2048.0 + r * std::cos(a)));
        g.nContourY[k] = static_cast<std::int32_t>(std::lround(2048.0 + r * std::sin(a)));
    }
    g.nContourPoints = kVertices;
}

void BM_ContourToObject(benchmark::State& state) {
    auto g = std::make_unique<CGlobalState>();
    std::int32_t count = 0;
    for (auto _ : state) {
        WavyPolygon(*g);  // each fill closes the contour in place
        if (ContourToObject(g->objPolygon, *g, count) != 1) {
            state.SkipWithError("the polygon did not fill");
            break;
        }
    }
    state.counters["width"] = g->objPolygon.nWidth;
    state.counters["height"] = g->objPolygon.nHeight;
    state.counters["pixels"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ContourToObject)->Unit(benchmark::kMillisecond);

void BM_SeedFill(benchmark::State& state) {
    auto g = std::make_unique<CGlobalState>();
    WavyPolygon(*g);
    std::int32_t count = 0;
    ContourToObject(g->objPolygon, *g, count);
    const int w = g->objPolygon.nWidth, h = g->objPolygon.nHeight;
    std::vector<unsigned char> outline(static_cast<std::size_t>(w) * h, 0);
    const std::int32_t n = g->nContourPoints;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        DrawLineInMask(outline.data(), w, h, g->nContourX[i] - g->objPolygon.nLeft,
                       g->nContourY[i] - g->objPolygon.nBottom,
                       g->nContourX[i + 1] - g->objPolygon.nLeft,
                       g->nContourY[i + 1] - g->objPolygon.nBottom, 255);
    }
    std::vector<unsigned char> mask(outline.size());
    for (auto _ : state) {
        std::memcpy(mask.data(), outline.data(), mask.size());  // about 1 ms of the time
        if (SeedFill(mask.data(), w, h, 150, h / 2, 255, 255) != 1) {
            state.SkipWithError("the outline did not fill");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SeedFill)->Unit(benchmark::kMillisecond);

}  // namespace
