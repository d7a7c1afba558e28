// Levels and gamma, brightness histograms and the 24-to-8-bit conversion on 4096 x 4096
// pictures, each beside the nearest OpenCV operation on the same picture when OpenCV is there:
// cv::LUT for the levels, cv::calcHist for the histograms, cv::cvtColor / cv::extractChannel
// for the conversion.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pictures.h"
#include "picture/global_state.h"
#include "processing/brightness_histogram.h"
#include "processing/convert_to_8bit.h"
#include "processing/levels.h"
#include "processing/levels_table.h"
#include "processing/pixel_block.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// A stretch with a gamma and a brightness offset: every entry of the table differs.
const LevelsParams kLevels{12, 20, 230, 5, 250, 1.4f, 0};

// Widened to 64 bits before the multiply, so sides above 46,340 cannot overflow an int (8,192 x
// 8,192 is 67,108,864 pixels).
std::int64_t Pixels(const CPicture0& p) {
    return static_cast<std::int64_t>(p.nWidth) * p.nHeight;
}

void LevelsImage(benchmark::State& s, int bits) {
    CPicture0 pic = BenchPicture(bits);
    for (auto _ : s) {
        ApplyLevelsToImage(pic, kLevels);  // in place: the next run maps the result again
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, Pixels(pic));
}

void LevelsDisplay(benchmark::State& s, int bits) {
    CPicture0 pic = BenchPicture(bits);
    // The visible corner is set to the picture's full size, so the mapped area matches the pixel
    // count the rate is computed from.
    pic.nVisX2 = pic.nWidth, pic.nVisY2 = pic.nHeight;
    for (auto _ : s) {
        ApplyLevelsToDisplay(pic, kLevels);
        benchmark::DoNotOptimize(pic.pAdjustedBits.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, Pixels(pic));
}

void Histogram(benchmark::State& s, int bits, int channel) {
    CPicture0 pic = BenchPicture(bits);
    pic.nChannel = channel;
    // One state for the whole case, made once; each run reuses it and its bins.
    auto g = std::make_unique<CGlobalState>();
    for (auto _ : s) {
        ComputeHistogram(*g, pic, false);
        benchmark::DoNotOptimize(g->gistWork.pBins.data());
    }
    SetPixelRate(s, Pixels(pic));
}

void Convert(benchmark::State& s, int channel) {
    // Used only for the pixel count at the end; the converted picture is rebuilt every iteration.
    const CPicture0 source = BenchPicture(24);
    for (auto _ : s) {
        s.PauseTiming();
        // A fresh 24-bit picture outside the timing, because the conversion works on pic itself
        // and every run must start again from 24 bits.
        CPicture0 pic = BenchPicture(24);
        pic.nChannel = channel;
        s.ResumeTiming();
        ConvertTo8Bit(pic);
        benchmark::DoNotOptimize(pic.pBits.data());
        s.PauseTiming();
        pic = CPicture0{};  // freed outside the timing
        s.ResumeTiming();
    }
    SetPixelRate(s, Pixels(source));
}

// The row loops alone, into an 8-bit block made once.
void ConvertRows(benchmark::State& s, int channel) {
    CPicture0 pic = BenchPicture(24);
    platform::ByteBuffer out;
    // The 8-bit block is allocated once, from the 8-bit stride times the height, so the loop times
    // the row conversion alone, with no allocation.
    out.Allocate(static_cast<std::size_t>(pic.Stride(8) * pic.nHeight));
    const PixelBlock src = PicturePixels(pic);
    const PixelBlock dst = BlockOver(out, 8, pic.nWidth, pic.nHeight);
    for (auto _ : s) {
        // Channel 4 is the grey case and 2 the green one, as registered below.
        ConvertPixelsTo8(src, dst, channel);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, Pixels(pic));
}

#ifdef VARNEL_HAVE_OPENCV
// Wraps the picture's own bytes without copying them, with its stride as the row step, so writing
// to the Mat writes the picture.
cv::Mat MatOver(CPicture0& p) {
    return cv::Mat(p.nHeight, p.nWidth, p.nBpp == 8 ? CV_8UC1 : CV_8UC3, p.pBits.data(),
                   static_cast<std::size_t>(p.Stride(p.nBpp)));
}

cv::Mat LevelsLut() {
    LevelsTable map;
    BuildLevelsMap(kLevels, map);
    // Cloned because map is a local array; a Mat over it alone would point at freed stack once
    // this returns.
    return cv::Mat(1, 256, CV_8UC1, map).clone();
}

void PeerLevelsImage(benchmark::State& s, int bits) {
    CPicture0 pic = BenchPicture(bits);
    const cv::Mat lut = LevelsLut();
    for (auto _ : s) {
        cv::Mat m = MatOver(pic);
        // Mapped in place, as ours is, so each run maps the previous result again.
        cv::LUT(m, lut, m);
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, Pixels(pic));
}

void PeerLevelsDisplay(benchmark::State& s, int bits) {
    CPicture0 pic = BenchPicture(bits);
    const cv::Mat lut = LevelsLut();
    // Allocated once at the right type and size, so cv::LUT writes into it without allocating anew
    // each run.
    cv::Mat out(pic.nHeight, pic.nWidth, bits == 8 ? CV_8UC1 : CV_8UC3);
    for (auto _ : s) {
        cv::LUT(MatOver(pic), lut, out);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, Pixels(pic));
}

// 8 bits, or the three bytes of every pixel counted together (the RGB view), or grey.
void PeerHistogram(benchmark::State& s, int bits, int channel) {
    CPicture0 pic = BenchPicture(bits);
    const int histSize = 256;
    float range[] = {0, 256};
    const float* ranges = range;
    cv::Mat hist, grey;
    for (auto _ : s) {
        cv::Mat m = MatOver(pic);
        // Grey (channel 4) pays for the cvtColor conversion inside the timing; other 24-bit cases
        // reshape to one channel of width x 3 columns, so calcHist counts every byte of every
        // pixel in one histogram.
        if (bits == 24 && channel == 4) {
            cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
            m = grey;
        } else if (bits == 24) {
            m = m.reshape(1);
        }
        int ch = 0;
        cv::calcHist(&m, 1, &ch, cv::Mat(), hist, 1, &histSize, &ranges);
        benchmark::DoNotOptimize(hist.data);
    }
    SetPixelRate(s, Pixels(pic));
}

void PeerConvert(benchmark::State& s, int channel, bool fresh) {
    CPicture0 pic = BenchPicture(24);
    cv::Mat out;
    for (auto _ : s) {
        if (channel == 4)
            cv::cvtColor(MatOver(pic), out, cv::COLOR_BGR2GRAY);
        else
            cv::extractChannel(MatOver(pic), out, 3 - channel);
        benchmark::DoNotOptimize(out.data);
        if (fresh) out.release();  // a new block each time, as the whole conversion
    }
    SetPixelRate(s, Pixels(pic));
}
#endif

void Register() {
    // Every case gets the same settings: real time, milliseconds and at least 0.3 s of runs.
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    };
    // Each depth registers the same names under "/varnel" and "/opencv", so the two lie side by
    // side; these histograms use channel 0.
    for (int bits : {8, 24}) {
        const std::string b = std::to_string(bits);
        add("LevelsImage" + b + "/varnel", [bits](benchmark::State& s) { LevelsImage(s, bits); });
        add("LevelsDisplay" + b + "/varnel",
            [bits](benchmark::State& s) { LevelsDisplay(s, bits); });
        add("Histogram" + b + "/varnel", [bits](benchmark::State& s) { Histogram(s, bits, 0); });
#ifdef VARNEL_HAVE_OPENCV
        add("LevelsImage" + b + "/opencv",
            [bits](benchmark::State& s) { PeerLevelsImage(s, bits); });
        add("LevelsDisplay" + b + "/opencv",
            [bits](benchmark::State& s) { PeerLevelsDisplay(s, bits); });
        add("Histogram" + b + "/opencv",
            [bits](benchmark::State& s) { PeerHistogram(s, bits, 0); });
#endif
    }
    // The grey and conversion cases exist only at 24 bits, as the source must have three bytes per
    // pixel.
    add("HistogramGrey24/varnel", [](benchmark::State& s) { Histogram(s, 24, 4); });
    add("Convert24To8Grey/varnel", [](benchmark::State& s) { Convert(s, 4); });
    add("Convert24To8Green/varnel", [](benchmark::State& s) { Convert(s, 2); });
    add("Grey24To8Rows/varnel", [](benchmark::State& s) { ConvertRows(s, 4); });
    add("Green24To8Rows/varnel", [](benchmark::State& s) { ConvertRows(s, 2); });
#ifdef VARNEL_HAVE_OPENCV
    add("HistogramGrey24/opencv", [](benchmark::State& s) { PeerHistogram(s, 24, 4); });
    // true frees the output after every run, so the peer allocates a new block each time as the
    // whole conversion does; false keeps it, as the row cases do.
    add("Convert24To8Grey/opencv", [](benchmark::State& s) { PeerConvert(s, 4, true); });
    add("Convert24To8Green/opencv", [](benchmark::State& s) { PeerConvert(s, 2, true); });
    add("Grey24To8Rows/opencv", [](benchmark::State& s) { PeerConvert(s, 4, false); });
    add("Green24To8Rows/opencv", [](benchmark::State& s) { PeerConvert(s, 2, false); });
#endif
}

// Calls Register during static initialisation, so every case is registered before the benchmark
// library lists them; the bool itself is never read.
const bool registered = (Register(), true);

}  // namespace
