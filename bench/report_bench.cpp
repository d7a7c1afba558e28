// The statistics page and its report on a 4,096 x 4,096 picture with 50,000 objects: building
// ten histograms (20 and 1,000 intervals of each kind), repainting the chart with ten histograms
// of B intervals (a 60 Hz frame is 16.7 ms), and writing the
// report (the picture with its objects rendered whole, the chart, the document). Beside the
// picture image: OpenCV drawing the same boxes onto the same pixels and writing a BMP.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>

#include "app/varnelview.h"
#include "bench_pictures.h"
#include "panels/page3b.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/qt/device_context.h"
#include "platform/scripted_ui.h"
#include "processing/object_list.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kSide = kBenchSide;

// The program's parts the page works with, a picture with a full object list, and a folder.
struct ReportRig {
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    platform::ScriptedUi ui;
    std::unique_ptr<CVarnelView> view;
    std::unique_ptr<CPage3b> page;
    fs::path folder = BenchFileDir() / "report";

    ReportRig() {
        BindCodecLibrary(*g);
        doc.AddNewPicture(24, kSide, kSide);
        CPicture0& pic = g->pPictures[0];
        std::mt19937 rng(11);
        for (std::size_t i = 0; i < pic.pBits.size(); ++i) pic.pBits[i] = rng() & 0xFF;
        FillBenchObjects(pic);
        g->bShowObjects = 1;
        view = std::make_unique<CVarnelView>(*g, doc, router);
        page = std::make_unique<CPage3b>(*g, doc, router);
        page->SetPictureExport([this](CGlobalState& gs, const std::string& path) {
            return view->SavePictureWithDrawing(gs, path);
        });
        fs::create_directories(folder);
    }
    ~ReportRig() { fs::remove_all(folder); }

    // Ten histograms: every kind twice, with the given interval counts.
    void BuildHistograms(int first = 20, int second = 1000) {
        doc.DeleteAllGist2();
        page->NewHistogramBox()->setChecked(true);
        for (int kind = 0; kind < 5; ++kind)
            for (int intervals : {first, second}) {
                page->KindRadio(kind)->setChecked(true);
                page->IntervalsEdit()->setText(QString::number(intervals));
                page->OnHistogram();
            }
    }
};

ReportRig& Rig() {
    static ReportRig rig;
    return rig;
}

void BM_ReportBuildTenHistograms(benchmark::State& state) {
    ReportRig& rig = Rig();
    for (auto _ : state) rig.BuildHistograms();
    state.SetItemsProcessed(state.iterations() * 10 * kMaxObjects);
}
BENCHMARK(BM_ReportBuildTenHistograms)->Unit(benchmark::kMillisecond);

void BM_StatisticsChartRepaint(benchmark::State& state) {
    ReportRig& rig = Rig();
    rig.BuildHistograms(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    QImage surface(rig.page->size().expandedTo(QSize(540, 560)), QImage::Format_RGB32);
    QPainter painter(&surface);
    platform::DeviceContext dc(painter);
    for (auto _ : state) rig.page->DrawChart(dc);
}
BENCHMARK(BM_StatisticsChartRepaint)
    ->ArgName("B")
    ->Arg(20)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void BM_ReportWrite(benchmark::State& state) {
    ReportRig& rig = Rig();
    rig.BuildHistograms();
    const std::string path = (rig.folder / "report.doc").string();
    for (auto _ : state) {
        rig.ui.files.push_back(path);
        rig.page->OnReport();
        if (rig.ui.opened.empty() || !rig.ui.messages.empty())
            state.SkipWithError("the report failed");
        rig.ui.opened.clear();
    }
}
BENCHMARK(BM_ReportWrite)->Unit(benchmark::kMillisecond);

// The report's first image alone: the picture with its 50,000 boxes rendered whole and written.
void BM_PictureImage_varnel(benchmark::State& state) {
    ReportRig& rig = Rig();
    const std::string path = (rig.folder / "picture.bmp").string();
    for (auto _ : state) {
        if (!rig.view->SavePictureWithDrawing(*rig.g, path).Ok())
            state.SkipWithError("the export failed");
    }
    SetPixelRate(state, std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_PictureImage_varnel)->Name("BM_PictureImage/varnel")->Unit(benchmark::kMillisecond);

// The rendering alone, without the file.
void BM_PictureRender(benchmark::State& state) {
    ReportRig& rig = Rig();
    platform::WorkBlock rows;
    for (auto _ : state) {
        if (!rig.view->RenderPictureWithDrawing(*rig.g, rig.g->pPictures[0], rows).Ok())
            state.SkipWithError("the render failed");
    }
    SetPixelRate(state, std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_PictureRender)->Unit(benchmark::kMillisecond);

#ifdef VARNEL_HAVE_OPENCV
void BM_PictureImage_opencv(benchmark::State& state) {
    ReportRig& rig = Rig();
    const CPicture0& pic = rig.g->pPictures[0];
    const std::string path = (rig.folder / "picture_cv.bmp").string();
    const cv::Mat source(kSide, kSide, CV_8UC3, const_cast<unsigned char*>(pic.pBits.data()));
    cv::Mat canvas;
    for (auto _ : state) {
        cv::flip(source, canvas, 0);  // bottom-up rows to top-down
        for (int i = 0; i < pic.nObjects; ++i) {
            const CObjRect& r = pic.pObjects[i];
            cv::rectangle(canvas, cv::Point(r.x1, kSide - 1 - r.y2),
                          cv::Point(r.x2, kSide - 1 - r.y1), cv::Scalar(0, 0, 255));
        }
        cv::imwrite(path, canvas);
    }
    SetPixelRate(state, std::int64_t{kSide} * kSide);
}
BENCHMARK(BM_PictureImage_opencv)->Name("BM_PictureImage/opencv")->Unit(benchmark::kMillisecond);
#endif

}  // namespace
