// Figures in the view: drawing a picture's figures with their labels, hit-testing them under the
// cursor (every mouse move does), and the round magnifier over a 4096 x 4096 picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "picture/dib_header.h"
#include "picture/draw/fig_draw.h"
#include "picture/draw/magnifier.h"
#include "picture/fig_create.h"
#include "picture/fig_hit.h"
#include "picture/global_state.h"
#include "picture/picture_utils.h"
#include "platform/qt/device_context.h"

namespace {

// A 4096 x 4096 8-bit picture at 1:2 (labels shown) with `count` rectangles,
// ellipses and lines spread over it.
struct FigureScene {
    explicit FigureScene(int count) {
        NewWorkPicture(*g, 8, 4096, 4096);
        pic = std::move(g->picWork);
        pic.fZoom = 0.5f;
        for (int i = 0; i < count; ++i) {
            const int x = (i * 397) % 3800, y = (i * 631) % 3800;
            pic.nRoiX1 = x;
            pic.nRoiY1 = y;
            pic.nRoiX2 = x + 120;
            pic.nRoiY2 = y + 90;
            g->nFigureType = i % 3;
            CreateFigure(*g, pic);
            pic.figs.push_back(std::move(g->figWork));
        }
        g->fLensZoom = 2.0f;
        g->nLensHalfWidth = g->nLensHalfHeight = 300;
    }
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CPicture0 pic;
    QImage scene{1600, 1200, QImage::Format_RGB32};
};

void BM_DrawFigures(benchmark::State& state) {
    FigureScene s(static_cast<int>(state.range(0)));
    QPainter painter(&s.scene);
    platform::DeviceContext dc(painter);
    for (auto _ : state) DrawFigures(dc, *s.g, s.pic);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawFigures)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ProbeFigureUnderCursor(benchmark::State& state) {
    FigureScene s(static_cast<int>(state.range(0)));
    std::int32_t vertex = 0;
    for (auto _ : state) {
        // A point no figure covers: every figure is tried, for its vertices and its box.
        benchmark::DoNotOptimize(ProbeFigureVertexAt(s.pic, 4095, 4095, 10, vertex));
        benchmark::DoNotOptimize(ProbeFigureAt(s.pic, 4095, 4095));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProbeFigureUnderCursor)->Arg(100)->Arg(1000);

void BM_RoundMagnifier(benchmark::State& state) {
    FigureScene s(static_cast<int>(state.range(0)));
    QPainter painter(&s.scene);
    platform::DeviceContext dc(painter);
    for (auto _ : state) DrawRoundMagnifier(dc, *s.g, s.pic, 800, 600);
    state.SetItemsProcessed(state.iterations() * 1200 * 1200);
}
BENCHMARK(BM_RoundMagnifier)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
