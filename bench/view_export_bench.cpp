// "Save with drawing" of a 4096 x 4096 picture: the scene, the copy of the picture's pixel size
// (mostly beyond the scene) and the BMP written through the codec layer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/varnelview.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"

namespace {

void BM_SavePictureWithDrawing(benchmark::State& state) {
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    BindCodecLibrary(*g);
    doc.AddNewPicture(24, 4096, 4096);
    CVarnelView view{*g, doc, router};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "varnel_bench_export.bmp";
    for (auto _ : state) {
        const platform::Status st = view.SavePictureWithDrawing(*g, path.string());
        if (!st.Ok()) state.SkipWithError("the export failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * 4096 * 4096);
}
BENCHMARK(BM_SavePictureWithDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
