// Composing the view's scene into its 1600 x 1200 image: the background, the picture loop and
// the current-scale text (the picture and overlay drawing steps join when their modules do).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/varnelview.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"

namespace {

struct Scene {
    explicit Scene(int pictures) {
        for (int i = 0; i < pictures; ++i) doc.AddNewPicture(8, 4096, 4096);
        g->bShowScale = 1;
        g->params.fScaleValue = 100.0f;
        g->params.nScalePixels = 100;
        view.resize(1280, 1024);
    }
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    CVarnelView view{*g, doc, router};
};

void BM_ComposeScene(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.view.ComposeScene();
        benchmark::DoNotOptimize(scene.view.Scene().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 1600 * 1200);
}
BENCHMARK(BM_ComposeScene)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
