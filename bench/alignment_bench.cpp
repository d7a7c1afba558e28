// The multi-scale segmentation and the template searches.
//   MultiResolutionLog/levels:n   2048 x 2048, n scales from the coarsest (0: all ten and one
//                                 more); the difference of neighbouring cases is the time of a
//                                 level
//   LogDirect/levels:n            the same segmentation with the sums written out: one thread,
//                                 one pixel at a time, a reflected index per tap
//   TemplateSad64                 a 64 x 64 template in a 4096 x 4096 picture, beside OpenCV's
//                                 matchTemplate TM_SQDIFF (its whole score map, then the least)
//   TemplateSad64Foreign          the same with a template from another picture (no exact match)
//   TemplateCcorr64               a 64 x 64 template over a 512 x 512 window (CoarseToFineNcc:
//                                 correlation without mean removal), beside TM_CCORR_NORMED
//   TemplateNcc64_<side>          the exhaustive normalised correlation (MatchTemplateNcc, means
//                                 removed) of a 64 x 64 template over a side x side area, beside
//                                 matchTemplate TM_CCOEFF_NORMED (its whole score map, then the
//                                 largest)
//   LogLevel                      one scale of the segmentation (levels 1: the 36 x 36 response
//                                 at every pixel of 2048 x 2048, its sign, one pixel of growth),
//                                 beside filter2D with the same taps into doubles
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench_pictures.h"
#include "picture/global_state.h"
#include "processing/coarse_to_fine.h"
#include "processing/log_kernels.h"
#include "processing/multi_resolution_log.h"
#include "processing/template_search.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Side of the square pictures in every segmentation case; those cases' pixel rates count 2048 x
// 2048 pixels per iteration.
constexpr int kLogSide = 2048;
constexpr int kTemplate = 64;
// The cut must leave a whole 64 x 64 template inside the search picture. The own and the OpenCV
// cases cut at the same place, so their results compare.
constexpr int kCutX = 2900, kCutY = 1700;  // where the template is cut from
// Half the correlation window's side: the window is 512 x 512, which the Ccorr pixel rates count.
constexpr int kWindowHalf = 256;           // the correlation case's window around it

// Built once on first call and shared by the direct and OpenCV segmentation cases, so no iteration
// pays for making it.
const CPicture0& LogPicture() {
    static const CPicture0 pic = MakeBenchPicture(8, kLogSide, kLogSide, 7);
    return pic;
}

// One state for every case, made on first use. The search cases write their rectangles into
// alignWork before searching, so each sets its own rather than relying on another case's.
CGlobalState& State() {
    static std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    return *g;
}

void BM_MultiResolutionLog(benchmark::State& state) {
    CPicture0 src = MakeBenchPicture(8, kLogSide, kLogSide, 7);
    CPicture0 dst = MakeBenchPicture(8, kLogSide, kLogSide, 8);
    const int levels = static_cast<int>(state.range(0));
    // One untimed call comes first, so first-use costs stay out of the loop; ClobberMemory makes
    // each call's writes count as used.
    MultiResolutionLog(State(), src, dst, levels);
    for (auto _ : state) {
        MultiResolutionLog(State(), src, dst, levels);
        benchmark::ClobberMemory();
    }
    // The passes counter shows how many scales a level count runs; the rate counts every pixel
    // once per iteration, whatever the number of passes.
    state.counters["passes"] = LogPassCount(levels);
    SetPixelRate(state, std::int64_t{kLogSide} * kLogSide);
}
// UseRealTime reports wall-clock time, so work spread over threads is timed as the caller sees it.
BENCHMARK(BM_MultiResolutionLog)
    ->Name("MultiResolutionLog")
    ->ArgName("levels")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(10)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The segmentation as its steps read: every candidate's K x K sum in one loop, one thread.
std::vector<unsigned char> DirectLog(const CPicture0& src, int levels) {
    // Source rows are read with the 8-bit stride, while the masks are packed w bytes to a row.
    const int w = src.nWidth, h = src.nHeight;
    const std::int64_t stride = src.Stride(8);
    const unsigned char* px = src.pBits.data();
    // Every pixel starts as a candidate (255) for the first pass.
    std::vector<unsigned char> mask(static_cast<std::size_t>(w) * h, 255), grown(mask.size());
    for (int pass = 0; pass < LogPassCount(levels); ++pass) {
        // Each pass takes the kernel of its own scale; half the kernel size centres the K x K
        // window on the pixel.
        const LogKernel k = MakeLogKernel(LogPassScale(pass));
        const int half = k.size / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char& m = mask[static_cast<std::size_t>(y) * w + x];
                // Pixels already rejected skip the sum, so later passes cost only as much as the
                // surviving candidates. Writing m in place is harmless, because the sums read px,
                // never the mask.
                if (m != 255) continue;
                double r = 0;
                for (int a = 0; a < k.size; ++a) {
                    // Border pixels take their taps through ReflectedIndex for both the row and
                    // the column.
                    const unsigned char* row = px + ReflectedIndex(y - half + a, h) * stride;
                    for (int b = 0; b < k.size; ++b)
                        r += row[ReflectedIndex(x - half + b, w)] * k.At(a, b);
                }
                // Only a positive response keeps the pixel; zero or a negative response rejects
                // it.
                m = r > 0 ? 255 : 0;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A 3 x 3 maximum: a pixel becomes 255 when it or any neighbour is 255, which
                // grows the kept area by one pixel. It reads mask and writes grown, so the growth
                // sees only this pass's results.
                unsigned char v = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v = std::max(v,
                                     mask[static_cast<std::size_t>(ReflectedIndex(y + dy, h)) * w +
                                          ReflectedIndex(x + dx, w)]);
                grown[static_cast<std::size_t>(y) * w + x] = v;
            }
        // The grown mask becomes the next pass's candidates; the old mask is fully overwritten in
        // the next growth.
        mask.swap(grown);
    }
    return mask;
}

void BM_LogDirect(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    // Iterations(1) below runs each case once; DoNotOptimize keeps the returned mask from being
    // dropped.
    for (auto _ : state) benchmark::DoNotOptimize(DirectLog(LogPicture(), levels));
    SetPixelRate(state, std::int64_t{kLogSide} * kLogSide);
}
BENCHMARK(BM_LogDirect)
    ->Name("LogDirect")
    ->ArgName("levels")
    ->Arg(1)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Used only by the OpenCV cases, hence maybe_unused when those are not built.
[[maybe_unused]] const CPicture0& SearchPicture() {
    static const CPicture0 pic = BenchPicture(8);
    return pic;
}

[[maybe_unused]] const CPicture0& ForeignPicture() {
    static const CPicture0 pic = MakeBenchPicture(8, kTemplate, kTemplate, 99);
    return pic;
}

// AlignRect takes x from, x to, y from, y to, as the OpenCV rectangles of the same cases show. The
// cut case's template is 2900..2964 by 1700..1764, and the foreign case's is the whole 64 x 64
// picture.
void SetSadRects(CGlobalState& g, bool foreign) {
    g.alignWork.rectA = AlignRect{0, kBenchSide, 0, kBenchSide};
    g.alignWork.rectB = foreign ? AlignRect{0, kTemplate, 0, kTemplate}
                                : AlignRect{kCutX, kCutX + kTemplate, kCutY, kCutY + kTemplate};
}

void BM_TemplateSad(benchmark::State& state, bool foreign) {
    CPicture0 a = BenchPicture(8);
    CPicture0 b = foreign ? MakeBenchPicture(8, kTemplate, kTemplate, 99) : BenchPicture(8);
    CGlobalState& g = State();
    SetSadRects(g, foreign);
    // One untimed search comes first; the last result's place goes to the x and y counters.
    MatchResult<std::int64_t> r = MatchTemplateSad(g, a, b);
    for (auto _ : state) {
        r = MatchTemplateSad(g, a, b);
        benchmark::DoNotOptimize(r);
    }
    state.counters["x"] = r.x;
    state.counters["y"] = r.y;
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}
BENCHMARK_CAPTURE(BM_TemplateSad, cut, false)
    ->Name("TemplateSad64/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TemplateSad, foreign, true)
    ->Name("TemplateSad64Foreign/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void SetCcorrRects(CGlobalState& g) {
    // Only the template rectangle is set, and CoarseToFineNcc takes its window from it and the
    // factor. It is set again before every call, so each iteration starts from it even if a search
    // writes alignWork.
    g.alignWork.rectA = AlignRect{kCutX, kCutX + kTemplate, kCutY, kCutY + kTemplate};
}

// Factor 7 widens the template's 64 pixels by 224 on each side: a 512 x 512 window.
constexpr float kCcorrFactor = 7.0f;

void BM_TemplateCcorr(benchmark::State& state) {
    CPicture0 a = BenchPicture(8);
    CGlobalState& g = State();
    SetCcorrRects(g);
    MatchResult<float> r = CoarseToFineNcc(g, a, a, kCcorrFactor);
    for (auto _ : state) {
        SetCcorrRects(g);
        r = CoarseToFineNcc(g, a, a, kCcorrFactor);
        benchmark::DoNotOptimize(r);
    }
    // The result's place is relative to its searched area, so the area's corner is added back.
    state.counters["x"] = r.area.x1 + r.x;
    state.counters["y"] = r.area.y1 + r.y;
    SetPixelRate(state, std::int64_t{2 * kWindowHalf} * 2 * kWindowHalf);
}
BENCHMARK(BM_TemplateCcorr)
    ->Name("TemplateCcorr64/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The template is cut from the middle of the area.
void SetNccRects(CGlobalState& g, int side) {
    // With side 1024, at is 480, and the template spans x 483..547 and y 475..539: offset by +3 in
    // x and -5 in y from the centred square.
    const int at = side / 2 - kTemplate / 2;
    g.alignWork.rectA = AlignRect{0, side, 0, side};
    g.alignWork.rectB = AlignRect{at + 3, at + 3 + kTemplate, at - 5, at - 5 + kTemplate};
}

void BM_TemplateNcc(benchmark::State& state, int side) {
    // The area and the template come from the same picture, which is searched against itself.
    CPicture0 a = MakeBenchPicture(8, side, side, 7);
    CGlobalState& g = State();
    SetNccRects(g, side);
    MatchResult<float> r = MatchTemplateNcc(g, a, a);
    for (auto _ : state) {
        r = MatchTemplateNcc(g, a, a);
        benchmark::DoNotOptimize(r);
    }
    state.counters["x"] = r.x;
    state.counters["y"] = r.y;
    SetPixelRate(state, std::int64_t{side} * side);
}
BENCHMARK_CAPTURE(BM_TemplateNcc, 1024, 1024)
    ->Name("TemplateNcc64_1024/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TemplateNcc, 4096, 4096)
    ->Name("TemplateNcc64_4096/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LogLevel(benchmark::State& state) {
    CPicture0 src = MakeBenchPicture(8, kLogSide, kLogSide, 7);
    CPicture0 dst = MakeBenchPicture(8, kLogSide, kLogSide, 8);
    // Runs with level count 1, with one untimed call first, as the counterpart of LogLevel/opencv.
    MultiResolutionLog(State(), src, dst, 1);
    for (auto _ : state) {
        MultiResolutionLog(State(), src, dst, 1);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, std::int64_t{kLogSide} * kLogSide);
}
BENCHMARK(BM_LogLevel)->Name("LogLevel/varnel")->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VARNEL_HAVE_OPENCV

cv::Mat Mat(const CPicture0& pic) {
    // The Mat shares the picture's bytes and stride without copying, so the picture must outlive
    // it; const_cast only satisfies the constructor.
    return cv::Mat(pic.nHeight, pic.nWidth, CV_8UC1, const_cast<unsigned char*>(pic.pBits.data()),
                   static_cast<std::size_t>(pic.Stride(8)));
}

void BM_OpenCV_TemplateSad(benchmark::State& state, bool foreign) {
    const cv::Mat search = Mat(SearchPicture());
    const cv::Mat tmpl =
        foreign ? Mat(ForeignPicture()) : search(cv::Rect(kCutX, kCutY, kTemplate, kTemplate));
    cv::Mat scores;
    double least = 0;
    cv::Point at;
    // The untimed first call also sizes scores, so the loop reuses its buffer.
    cv::matchTemplate(search, tmpl, scores, cv::TM_SQDIFF);
    for (auto _ : state) {
        cv::matchTemplate(search, tmpl, scores, cv::TM_SQDIFF);
        cv::minMaxLoc(scores, &least, nullptr, &at, nullptr);
        benchmark::DoNotOptimize(at);
    }
    state.counters["x"] = at.x;
    state.counters["y"] = at.y;
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}
BENCHMARK_CAPTURE(BM_OpenCV_TemplateSad, cut, false)
    ->Name("TemplateSad64/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCV_TemplateSad, foreign, true)
    ->Name("TemplateSad64Foreign/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCV_TemplateCcorr(benchmark::State& state) {
    const cv::Mat search = Mat(SearchPicture());
    const int half = kTemplate / 2;
    // The window is centred on the template's centre: x 2900 + 32 - 256 = 2676, y 1476, 512 pixels
    // a side; the counters add that corner back.
    const cv::Mat window = search(cv::Rect(kCutX + half - kWindowHalf, kCutY + half - kWindowHalf,
                                           2 * kWindowHalf, 2 * kWindowHalf));
    const cv::Mat tmpl = search(cv::Rect(kCutX, kCutY, kTemplate, kTemplate));
    cv::Mat scores;
    double most = 0;
    cv::Point at;
    cv::matchTemplate(window, tmpl, scores, cv::TM_CCORR_NORMED);
    for (auto _ : state) {
        cv::matchTemplate(window, tmpl, scores, cv::TM_CCORR_NORMED);
        cv::minMaxLoc(scores, nullptr, &most, nullptr, &at);
        benchmark::DoNotOptimize(at);
    }
    state.counters["x"] = kCutX + half - kWindowHalf + at.x;
    state.counters["y"] = kCutY + half - kWindowHalf + at.y;
    SetPixelRate(state, std::int64_t{2 * kWindowHalf} * 2 * kWindowHalf);
}
BENCHMARK(BM_OpenCV_TemplateCcorr)
    ->Name("TemplateCcorr64/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCV_TemplateNcc(benchmark::State& state, int side) {
    const CPicture0 pic = MakeBenchPicture(8, side, side, 7);
    const cv::Mat search = Mat(pic);
    const int at = side / 2 - kTemplate / 2;
    // Same template place as SetNccRects: cv::Rect takes x and y first, so x is at + 3 and y is at
    // - 5.
    const cv::Mat tmpl = search(cv::Rect(at + 3, at - 5, kTemplate, kTemplate));
    cv::Mat scores;
    double most = 0;
    cv::Point where;
    cv::matchTemplate(search, tmpl, scores, cv::TM_CCOEFF_NORMED);
    for (auto _ : state) {
        cv::matchTemplate(search, tmpl, scores, cv::TM_CCOEFF_NORMED);
        cv::minMaxLoc(scores, nullptr, &most, nullptr, &where);
        benchmark::DoNotOptimize(where);
    }
    state.counters["x"] = where.x;
    state.counters["y"] = where.y;
    SetPixelRate(state, std::int64_t{side} * side);
}
BENCHMARK_CAPTURE(BM_OpenCV_TemplateNcc, 1024, 1024)
    ->Name("TemplateNcc64_1024/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCV_TemplateNcc, 4096, 4096)
    ->Name("TemplateNcc64_4096/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The response of one scale at every pixel (the 36 x 36 taps, reflected borders), its sign, and
// the growth by one pixel.
void BM_OpenCV_LogLevel(benchmark::State& state) {
    const cv::Mat src = Mat(LogPicture());
    // The last scale's kernel is copied into a double matrix, so filter2D sums in doubles as the
    // direct loop does.
    const LogKernel k = MakeLogKernel(kLogScales - 1);
    cv::Mat taps(k.size, k.size, CV_64F);
    for (int a = 0; a < k.size; ++a)
        for (int b = 0; b < k.size; ++b) taps.at<double>(a, b) = k.At(a, b);
    // Anchor at half the size, the same centring as half in DirectLog.
    const cv::Point anchor(k.size / 2, k.size / 2);
    const cv::Mat grow = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::Mat response, sign, grown;
    for (auto _ : state) {
        cv::filter2D(src, response, CV_64F, taps, anchor, 0, cv::BORDER_REFLECT_101);
        // CMP_GT writes 255 where the response is positive and 0 elsewhere, the direct loop's
        // rule.
        cv::compare(response, 0, sign, cv::CMP_GT);
        // One 3 x 3 rectangular dilation is the one-pixel growth.
        cv::dilate(sign, grown, grow, cv::Point(-1, -1), 1, cv::BORDER_REFLECT_101);
        benchmark::DoNotOptimize(grown.data);
    }
    SetPixelRate(state, std::int64_t{kLogSide} * kLogSide);
}
BENCHMARK(BM_OpenCV_LogLevel)
    ->Name("LogLevel/opencv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#endif

}  // namespace
