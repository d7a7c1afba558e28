// Listing a folder of 10,000 files on the file-list panel: our listing alone, the panel's whole
// "Загрузка" (listing and filling its list box), and that followed by painting the page, beside
// Qt's own QDir::entryList with the same filters (alone, and filling a QListWidget) in the same
// run. The files are one byte each: listing reads the folder, never a picture.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <memory>
#include <string>

#include "bench_pictures.h"
#include "panels/page2.h"
#include "picture/folder_pictures.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/command_router.h"
#include "platform/scripted_ui.h"

namespace {

constexpr int kFiles = 10000;

// 4,000 .bmp, 3,000 .JPG, 2,000 .png and 1,000 .txt files, named in no particular order.
const std::string& Folder() {
    static std::string folder;
    if (folder.empty()) {
        const std::filesystem::path dir = BenchFileDir() / "file_list";
        std::filesystem::create_directories(dir);
        const char* ext[] = {".bmp", ".JPG", ".png", ".txt"};
        const std::uint8_t one[] = {0};
        for (int i = 0; i < kFiles; ++i) {
            const int kind = i < 4000 ? 0 : i < 7000 ? 1 : i < 9000 ? 2 : 3;
            const int shuffled = (i * 7919) % kFiles;
            platform::WriteFileAtomic(
                (dir / ("frame_" + std::to_string(shuffled) + ext[kind])).string(), one);
        }
        folder = dir.string();
    }
    return folder;
}

const QStringList& QtFilters() {
    static const QStringList filters = {"*.bmp", "*.jpg", "*.png"};
    return filters;
}

void SetFileCounters(benchmark::State& state) {
    state.counters["files/s"] =
        benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FileList10000_listing_varnel(benchmark::State& state) {
    const std::string& folder = Folder();
    std::size_t listed = 0;
    for (auto _ : state) {
        platform::Status status;
        const auto names = ListFolderPictures(folder, status);
        listed = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
    SetFileCounters(state);
}

void BM_FileList10000_listing_qdir(benchmark::State& state) {
    const QDir dir(QString::fromStdString(Folder()));
    qsizetype listed = 0;
    for (auto _ : state) {
        // Case-insensitive filters and names, as the panel's listing.
        const QStringList names =
            dir.entryList(QtFilters(), QDir::Files, QDir::Name | QDir::IgnoreCase);
        listed = names.size();
        benchmark::DoNotOptimize(names.constData());
    }
    state.counters["listed"] = static_cast<double>(listed);
    SetFileCounters(state);
}

// The panel in a program of its own: state block, document, router, the scripted chooser.
struct Panel {
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    platform::ScriptedUi ui;
    CPage2 page{*g, doc, router};
    Panel() { page.resize(362, 598); }
    void Load() {
        ui.files.push_back(Folder() + "/frame_0.bmp");
        page.OnLoadFolder();
    }
};

void BM_FileList10000_page_varnel(benchmark::State& state) {
    Folder();
    Panel panel;
    for (auto _ : state) panel.Load();
    state.counters["listed"] = panel.page.List()->count();
    SetFileCounters(state);
}

void BM_FileList10000_page_qdir(benchmark::State& state) {
    const QDir dir(QString::fromStdString(Folder()));
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setUniformItemSizes(true);
    for (auto _ : state) {
        list.clear();
        list.addItems(dir.entryList(QtFilters(), QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
    state.counters["listed"] = list.count();
    SetFileCounters(state);
}

// Listed and then drawn: what the operator waits for before the page shows the names.
void BM_FileList10000_page_painted(benchmark::State& state) {
    Folder();
    Panel panel;
    for (auto _ : state) {
        panel.Load();
        const QPixmap shot = panel.page.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    SetFileCounters(state);
}

}  // namespace

BENCHMARK(BM_FileList10000_listing_varnel)
    ->Name("FileList10000/listing/varnel")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileList10000_listing_qdir)
    ->Name("FileList10000/listing/qdir")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileList10000_page_varnel)
    ->Name("FileList10000/page/varnel")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileList10000_page_qdir)
    ->Name("FileList10000/page/qdir")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileList10000_page_painted)
    ->Name("FileList10000/page_painted/varnel")
    ->Unit(benchmark::kMillisecond);
