// The transforms and spectral filters beside FFTW (single precision, split real and imaginary
// planes as ours, planned with FFTW_MEASURE before the timing, the same threads) on the same data
// in the same run: the 1,024 x 1,024 plane transform, the log-amplitude spectrum of a
// 1,024 x 1,024 picture made into a picture, and the two FFT row filters on 4,096 x 4,096.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_pictures.h"
#include "picture/global_state.h"
#include "processing/fft2d.h"
#include "processing/fft_row_filters.h"
#include "processing/gauss_fft.h"
#include "processing/picture_spectra.h"
#include "processing/row_parallel.h"
#include "processing/spectrum_planes.h"

#ifdef VARNEL_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// Both sides of every plane here. The spectrum case's log2 sizes of 10 must match it, since 2^10 =
// 1,024.
constexpr int kPlaneSide = 1024;

// A fixed seed gives our transform and FFTW's the same numbers in every run. Seeds 1 and 2 fill
// the real and imaginary planes. Values lie between 0 and 255, like grey levels.
std::vector<float> RandomPlane(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(0.0f, 255.0f);
    std::vector<float> v(static_cast<std::size_t>(kPlaneSide) * kPlaneSide);
    for (float& x : v) x = d(gen);
    return v;
}

// The transform works in place, so each iteration first restores both planes with timing paused.
// Otherwise every pass would transform the previous pass's output.
void Fft2DCase(benchmark::State& state) {
    const std::vector<float> r0 = RandomPlane(1), i0 = RandomPlane(2);
    std::vector<float> re = r0, im = i0;
    for (auto _ : state) {
        state.PauseTiming();
        re = r0;
        im = i0;
        state.ResumeTiming();
        Fft2D(re.data(), im.data(), kPlaneSide, kPlaneSide, 0);
        benchmark::DoNotOptimize(re.data());
    }
    // Counts 1,024 x 1,024 = 1,048,576 plane samples per iteration, the same figure the FFTW peer
    // uses, so the two rates compare directly.
    SetPixelRate(state, std::int64_t{kPlaneSide} * kPlaneSide);
}

void SpectrumPictureCase(benchmark::State& state) {
    auto g = std::make_unique<CGlobalState>();
    // Sets the transform size on the state block before any spectrum is taken: 2^10 on each side,
    // the size of the picture below.
    g->fftWork.nLog2Width = 10;
    g->fftWork.nLog2Height = 10;
    CPicture0 pic = MakeBenchPicture(8, kPlaneSide, kPlaneSide);
    for (auto _ : state) {
        // The spectrum becomes a picture in g->picWork, which DoNotOptimize then holds so the work
        // is kept.
        LogAmplitudeSpectrum8(*g, pic, 1);
        SpectrumToPicture(*g, g->picWork);
        benchmark::DoNotOptimize(g->picWork.pBits.data());
    }
    SetPixelRate(state, std::int64_t{kPlaneSide} * kPlaneSide);
}

// The filter rewrites pic's pixels in place. Each iteration therefore copies the untouched source
// back first, with timing paused.
void RowFilterCase(benchmark::State& state, bool deconvolve) {
    const CPicture0 source = BenchPicture(8);
    CPicture0 pic = BenchPicture(8);
    for (auto _ : state) {
        state.PauseTiming();
        RestorePixels(pic, source);
        state.ResumeTiming();
        if (deconvolve)
            FftDeconvolveRowFilter8(pic, 4, 1);
        else
            FftGaussRowFilter8(pic, 4, 1);
        benchmark::DoNotOptimize(pic.pBits.data());
    }
    // Counts kFftRowLength samples for each row rather than the picture's width. This matches the
    // peer's n * rows.
    SetPixelRate(state, std::int64_t{kFftRowLength} * source.nHeight);
}

#ifdef VARNEL_HAVE_FFTW
// A split-plane plan over `howmany` transforms of length n (or one n x n plane when rank 2).
fftwf_plan SplitPlan(int rank, int n, int howmany, float* re, float* im, int sign) {
    // The static makes fftwf_init_threads run once per process. The thread count is set before
    // each plan, so FFTW uses as many threads as our row-parallel code.
    static const bool threads = fftwf_init_threads() != 0;
    if (threads) fftwf_plan_with_nthreads(ProcessingThreads());
    // Each entry is {length, input stride, output stride}. For rank 2, rows are n floats apart and
    // samples 1 apart; rank 1 uses only {n, 1, 1}. The loop dimension starts transform k at k * n.
    // For example, howmany 4,096 with n 1,024 gives one contiguous row transform per picture row.
    fftwf_iodim dims[2] = {{n, n, n}, {n, 1, 1}};
    fftwf_iodim loop{howmany, n, n};
    fftwf_iodim* d = rank == 2 ? dims : dims + 1;
    // FFTW's split form gives the inverse by swapping the planes (execute it swapped too).
    return sign < 0 ? fftwf_plan_guru_split_dft(rank, d, howmany > 1 ? 1 : 0, &loop, re, im, re, im,
                                                FFTW_MEASURE)
                    : fftwf_plan_guru_split_dft(rank, d, howmany > 1 ? 1 : 0, &loop, im, re, im, re,
                                                FFTW_MEASURE);
}

void Fft2DPeer(benchmark::State& state) {
    const std::vector<float> r0 = RandomPlane(1), i0 = RandomPlane(2);
    // Left unfilled because FFTW_MEASURE overwrites the arrays while planning. The loop fills them
    // before each execution.
    std::vector<float> re(r0.size()), im(i0.size());
    fftwf_plan plan = SplitPlan(2, kPlaneSide, 1, re.data(), im.data(), -1);
    // With no plan there is nothing to time, so the case reports an error and returns.
    if (!plan) return state.SkipWithError("no FFTW plan");
    for (auto _ : state) {
        state.PauseTiming();
        re = r0;
        im = i0;
        state.ResumeTiming();
        fftwf_execute_split_dft(plan, re.data(), im.data(), re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
    fftwf_destroy_plan(plan);
    SetPixelRate(state, std::int64_t{kPlaneSide} * kPlaneSide);
}

// The same steps with FFTW's transform: read the picture, transform, log10 of the magnitude,
// scale to 254, swap quadrants, make grey levels.
void SpectrumPicturePeer(benchmark::State& state) {
    const CPicture0 pic = MakeBenchPicture(8, kPlaneSide, kPlaneSide);
    const std::size_t n = static_cast<std::size_t>(kPlaneSide) * kPlaneSide;
    std::vector<float> re(n), im(n);
    std::vector<unsigned char> grey(n);
    fftwf_plan plan = SplitPlan(2, kPlaneSide, 1, re.data(), im.data(), -1);
    if (!plan) return state.SkipWithError("no FFTW plan");
    const std::int64_t stride = pic.Stride(8);
    for (auto _ : state) {
        // Picture rows are indexed by stride, while the plane is packed at kPlaneSide per row.
        for (int y = 0; y < kPlaneSide; ++y)
            for (int x = 0; x < kPlaneSide; ++x)
                re[y * kPlaneSide + x] = pic.pBits.data()[y * stride + x];
        // The imaginary plane still holds the previous iteration's transform, so it is cleared.
        std::fill(im.begin(), im.end(), 0.0f);
        fftwf_execute_split_dft(plan, re.data(), im.data(), re.data(), im.data());
        // The lambda receives a half-open row range [a, b) and handles the samples of those rows.
        ParallelRows(kPlaneSide, kPlaneSide * 8, [&](std::int32_t a, std::int32_t b) {
            for (std::size_t i = std::size_t(a) * kPlaneSide; i < std::size_t(b) * kPlaneSide;
                 ++i) {
                const float m = std::sqrt(re[i] * re[i] + im[i] * im[i]);
                // A zero magnitude gives 0 instead of log10(0), which is minus infinity.
                re[i] = m > 0.0f ? std::log10(m) : 0.0f;
            }
        });
        float max;
        // The maximum found here is what ScaleToMax2D maps to 254.
        MaxValue2D(re.data(), kPlaneSide, kPlaneSide, &max);
        ScaleToMax2D(re.data(), 254.0f, kPlaneSide, kPlaneSide, max);
        SwapQuadrants(re.data(), kPlaneSide, kPlaneSide);
        FloatToGrey8(re.data(), grey.data(), kPlaneSide, kPlaneSide);
        benchmark::DoNotOptimize(grey.data());
    }
    fftwf_destroy_plan(plan);
    SetPixelRate(state, std::int64_t{kPlaneSide} * kPlaneSide);
}

// The row filter's steps with FFTW: every row's first 1,024 levels forward, times the filter's
// spectrum, back, divided, moved by half a row, limited and written back.
void RowFilterPeer(benchmark::State& state, bool deconvolve) {
    const CPicture0 source = BenchPicture(8);
    CPicture0 pic = BenchPicture(8);
    const int rows = pic.nHeight, n = kFftRowLength;
    SignalFilter f;
    if (deconvolve)
        PrepareDeconvolveWide(10, 4, f);
    else
        PrepareGaussSmoothWide(10, 4, f);
    // Each picture row owns n consecutive floats in each plane, matching the loop dimension of
    // both plans.
    std::vector<float> re(static_cast<std::size_t>(rows) * n), im(re.size());
    fftwf_plan forward = SplitPlan(1, n, rows, re.data(), im.data(), -1);
    fftwf_plan inverse = SplitPlan(1, n, rows, re.data(), im.data(), 1);
    if (!forward || !inverse) return state.SkipWithError("no FFTW plan");
    const std::int64_t stride = pic.Stride(8);
    for (auto _ : state) {
        state.PauseTiming();
        RestorePixels(pic, source);
        state.ResumeTiming();
        unsigned char* bits = pic.pBits.data();
        ParallelRows(rows, n * 8, [&](std::int32_t a, std::int32_t b) {
            for (std::int32_t y = a; y < b; ++y)
                for (int i = 0; i < n; ++i) re[y * n + i] = bits[y * stride + i], im[y * n + i] = 0;
        });
        fftwf_execute_split_dft(forward, re.data(), im.data(), re.data(), im.data());
        ParallelRows(rows, n * 8, [&](std::int32_t a, std::int32_t b) {
            for (std::int32_t y = a; y < b; ++y)
                for (int i = 0; i < n; ++i) {
                    float& xr = re[y * n + i];
                    float& xi = im[y * n + i];
                    // A filter with no imaginary array is taken as purely real.
                    const float gr = f.re[i], gi = f.im ? f.im[i] : 0.0f;
                    // The complex product is (xr + i·xi)(gr + i·gi). The real part goes into a
                    // temporary because xr is still needed to compute the new xi.
                    const float r = xr * gr - xi * gi;
                    xi = xr * gi + xi * gr;
                    xr = r;
                }
        });
        // The inverse plan was made on swapped planes, so it must be executed with im first as
        // well.
        fftwf_execute_split_dft(inverse, im.data(), re.data(), im.data(), re.data());
        ParallelRows(rows, n * 8, [&](std::int32_t a, std::int32_t b) {
            for (std::int32_t y = a; y < b; ++y)
                for (int i = 0; i < n; ++i) {
                    // Reading (i + n/2) % n moves the row by half. With n = 1,024, output 0 reads
                    // sample 512 and output 600 reads sample 88.
                    const float v = static_cast<float>(re[y * n + (i + n / 2) % n] / f.divisor);
                    // !(v > 0) sends negatives and NaN to 0. Values from 255 up are clamped to
                    // 255, and everything else is truncated.
                    bits[y * stride + i] = !(v > 0)   ? 0
                                           : v >= 255 ? 255
                                                      : static_cast<unsigned char>(v);
                }
        });
        benchmark::DoNotOptimize(bits);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    SetPixelRate(state, std::int64_t{n} * rows);
}
#endif

}  // namespace

// Wall time is reported because the work runs on several threads. Paired names ending "/varnel"
// and "/fftw" put each case beside its peer.
BENCHMARK(Fft2DCase)->Name("fft2d_1024/varnel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SpectrumPictureCase)
    ->Name("log_spectrum_to_picture_1024/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RowFilterCase, gauss, false)
    ->Name("fft_gauss_rows_4096/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RowFilterCase, deconvolve, true)
    ->Name("fft_deconvolve_rows_4096/varnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#ifdef VARNEL_HAVE_FFTW
// The FFTW peers are registered only when the build defines VARNEL_HAVE_FFTW.
BENCHMARK(Fft2DPeer)->Name("fft2d_1024/fftw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SpectrumPicturePeer)
    ->Name("log_spectrum_to_picture_1024/fftw")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RowFilterPeer, gauss, false)
    ->Name("fft_gauss_rows_4096/fftw")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RowFilterPeer, deconvolve, true)
    ->Name("fft_deconvolve_rows_4096/fftw")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif
