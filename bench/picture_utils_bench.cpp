// Picture utilities and drawing primitives on 4096 x 4096 pictures: the clipboard copy and paste
// conversions, cropping, reading the view back, and the primitives the figure labels use.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "picture/draw/dc_bitmaps.h"
#include "picture/draw/draw_primitives.h"
#include "picture/picture_bitmaps.h"
#include "picture/picture_utils.h"
#include "platform/qt/bitmap_image.h"

namespace {

constexpr int kSide = 4096;

// Makes a kSide-square picture of the given depth, sized as row stride times rows, and sets the
// far corner of its region to kSide.
CPicture0 BigPicture(int bits) {
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = kSide;
    pic.nHeight = kSide;
    pic.pBits.Allocate(static_cast<std::size_t>(pic.Stride(bits) * kSide));
    for (std::size_t i = 0; i < pic.pBits.size(); ++i)
        pic.pBits[i] = static_cast<std::uint8_t>(i * 7);
    pic.nRoiX2 = kSide;
    pic.nRoiY2 = kSide;
    return pic;
}

void BM_BitmapFromPicture24(benchmark::State& state) {
    const CPicture0 pic = BigPicture(24);
    for (auto _ : state) benchmark::DoNotOptimize(BitmapFromPicture(pic));
    // The rate counts the bytes of the 24-bit source once per conversion.
    state.SetBytesProcessed(state.iterations() * pic.pBits.size());
}
BENCHMARK(BM_BitmapFromPicture24)->Unit(benchmark::kMillisecond);

void BM_PictureFromBitmap32(benchmark::State& state) {
    // The bitmap is made once, outside the loop; only the conversion back into a fresh picture is
    // timed, and the rate counts the bitmap's bytes.
    const platform::Bitmap bitmap = BitmapFromPicture(BigPicture(24));
    for (auto _ : state) {
        CPicture0 pic;
        benchmark::DoNotOptimize(PictureFromBitmap(bitmap, pic));
    }
    state.SetBytesProcessed(state.iterations() * bitmap.bits.size());
}
BENCHMARK(BM_PictureFromBitmap32)->Unit(benchmark::kMillisecond);

void BM_BitmapToImageAndBack(benchmark::State& state) {
    const platform::Bitmap bitmap = BitmapFromPicture(BigPicture(24));
    for (auto _ : state) {
        // The round trip through a QImage sets no byte or item rate, so only its time is reported.
        const QImage image = platform::ImageFromBitmap(bitmap);
        benchmark::DoNotOptimize(platform::BitmapFromImage(image));
    }
}
BENCHMARK(BM_BitmapToImageAndBack)->Unit(benchmark::kMillisecond);

void BM_CropPicture(benchmark::State& state) {
    const CPicture0 source = BigPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Copying and setting the region are untimed, so every crop starts from the same full
        // picture and only CropPicture is measured.
        state.PauseTiming();
        CPicture0 pic;
        CopyPicture(source, pic);
        // A 48-pixel margin on each side leaves a 4000 x 4000 region.
        pic.nRoiX1 = 48;
        pic.nRoiY1 = 48;
        pic.nRoiX2 = kSide - 48;
        pic.nRoiY2 = kSide - 48;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CropPicture(pic));
    }
}
// The arguments are bit depths, so the crop is timed at 8 and at 24 bits.
BENCHMARK(BM_CropPicture)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_BitmapFromDC(benchmark::State& state) {
    QImage view(1600, 1200, QImage::Format_RGB32);  // the view's off-screen picture
    view.fill(Qt::gray);
    QPainter painter(&view);
    platform::DeviceContext dc(painter);
    // The corners passed are the view's first and last pixels, 1599 and 1199.
    for (auto _ : state) benchmark::DoNotOptimize(BitmapFromDC(dc, 0, 0, 1599, 1199));
}
BENCHMARK(BM_BitmapFromDC)->Unit(benchmark::kMillisecond);

// A polyline of 1,000 one-pixel segments across a 4096 x 4096 surface.
void BM_DrawLines(benchmark::State& state) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    const auto style = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Every coordinate is reduced modulo kSide, so it stays on the surface. For example, i
            // = 1 draws from (37, 91) to (453, 917).
            DrawStyledLine(dc, (i * 37) % kSide, (i * 91) % kSide, (i * 53 + 400) % kSide,
                           (i * 17 + 900) % kSide, 1, platform::Rgb(255, 0, 0), style);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
// The arguments are pen styles, so solid and dashed lines are timed separately. The item rate
// counts lines.
BENCHMARK(BM_DrawLines)->Arg(kPenSolid)->Arg(kPenDash)->Unit(benchmark::kMillisecond);

// The labels of 100 figures.
void BM_DrawTextLabels(benchmark::State& state) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Label positions are taken modulo 4000, so both coordinates stay below 4000. For
            // example, i = 1 places a label at (41, 73).
            DrawTextAt(dc, (i * 41) % 4000, (i * 73) % 4000, 16, platform::Rgb(0, 0, 255),
                       "P: 140.00 \xEC\xEC");
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DrawTextLabels)->Unit(benchmark::kMillisecond);

}  // namespace
