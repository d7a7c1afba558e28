// Display copies, picture drawing and undo snapshots on 4096 x 4096 pictures.
// Bytes per iteration count what the pass must move: the source rows it visits plus the copy it
// writes (copies), the picture read and written (undo).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>

#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "picture/draw/draw_picture.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "platform/qt/device_context.h"

namespace {

constexpr int kSide = 4096;

CPicture0 BigPicture(int bits) {
    static const auto state = std::make_unique<CGlobalState>();
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = kSide;
    pic.nHeight = kSide;
    pic.fZoom = 1.0f;
    BuildDibHeader(*state, pic);
    const std::int64_t size = pic.Stride(bits) * kSide;
    pic.pBits.Allocate(static_cast<std::size_t>(size));
    std::uint32_t v = 12345;
    for (std::int64_t i = 0; i < size; ++i) {
        v = v * 1103515245u + 12345u;
        pic.pBits[i] = static_cast<unsigned char>(v >> 24);
    }
    return pic;
}

// Args: bits, zoom denominator (4 for 1:4, 20 for 1:20).
void BM_ReducedCopy(benchmark::State& st) {
    CPicture0 pic = BigPicture(static_cast<int>(st.range(0)));
    pic.fZoom = st.range(1) == 4 ? 0.25f : 0.05f;
    for (auto _ : st) {
        BuildReducedCopy(pic);
        benchmark::DoNotOptimize(pic.pDispBits.data());
    }
    const std::int64_t bytes = pic.nDispHeight * pic.Stride(pic.nBitCount) +
                               static_cast<std::int64_t>(pic.pDispBits.size());
    st.SetBytesProcessed(st.iterations() * bytes);
}
BENCHMARK(BM_ReducedCopy)
    ->ArgNames({"bits", "1:"})
    ->Args({8, 4})
    ->Args({8, 20})
    ->Args({24, 4})
    ->Args({24, 20})
    ->Unit(benchmark::kMillisecond);

// Args: channel (2 green byte, 4 grey), zoom denominator (1 full size, 4 for 1:4).
void BM_ChannelCopy(benchmark::State& st) {
    CPicture0 pic = BigPicture(24);
    pic.nChannel = static_cast<int>(st.range(0));
    pic.fZoom = st.range(1) == 1 ? 1.0f : 0.25f;
    for (auto _ : st) {
        BuildChannelCopy(pic);
        benchmark::DoNotOptimize(pic.pDispBits.data());
    }
    const std::int64_t rows = pic.fZoom < 1.0f ? pic.nDispHeight : kSide;
    const std::int64_t bytes =
        rows * pic.Stride(24) + static_cast<std::int64_t>(pic.pDispBits.size());
    st.SetBytesProcessed(st.iterations() * bytes);
}
BENCHMARK(BM_ChannelCopy)
    ->ArgNames({"channel", "1:"})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({4, 4})
    ->Unit(benchmark::kMillisecond);

// Args: bits, zoom (1 or 2), surface (0: the view's 1600 x 1200 scene, 1: the whole drawn
// picture). Pixels per second are surface pixels written.
void BM_DrawPicture(benchmark::State& st) {
    CPicture0 pic = BigPicture(static_cast<int>(st.range(0)));
    const int zoom = static_cast<int>(st.range(1));
    pic.fZoom = static_cast<float>(zoom);
    const bool whole = st.range(2) != 0;
    QImage surface(whole ? kSide * zoom : 1600, whole ? kSide * zoom : 1200, QImage::Format_RGB32);
    surface.fill(0xFFC4C4C4);
    QPainter painter(&surface);
    platform::DeviceContext dc(painter);
    for (auto _ : st) {
        DrawPicture(dc, pic);
        benchmark::DoNotOptimize(surface.constBits());
    }
    painter.end();
    st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(surface.width()) *
                         surface.height());
}
BENCHMARK(BM_DrawPicture)
    ->ArgNames({"bits", "zoom", "whole"})
    ->Args({8, 1, 0})
    ->Args({24, 1, 0})
    ->Args({8, 2, 0})
    ->Args({24, 2, 0})
    ->Args({8, 1, 1})
    ->Args({24, 1, 1})
    ->Args({24, 2, 1})
    ->Unit(benchmark::kMillisecond);

// One undo snapshot and its restore (the restore rebuilds no copy at zoom 1), in the steady
// state: the slot's buffer is made by an untimed push and pop first.
void BM_PushPopUndo(benchmark::State& st) {
    CPicture0 pic = BigPicture(static_cast<int>(st.range(0)));
    PushUndo(pic);
    PopUndo(pic);
    for (auto _ : st) {
        PushUndo(pic);
        PopUndo(pic);
        benchmark::DoNotOptimize(pic.pBits.data());
    }
    // Push reads the pixels and writes the snapshot; the restore reads it and writes the pixels.
    st.SetBytesProcessed(st.iterations() * 4 * static_cast<std::int64_t>(pic.pBits.size()));
}
BENCHMARK(BM_PushPopUndo)->ArgNames({"bits"})->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The first snapshot of a picture: its slot's buffer is made by this push.
void BM_FirstPushUndo(benchmark::State& st) {
    const CPicture0 source = BigPicture(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        CPicture0 pic;
        pic.nBpp = pic.nBitCount = source.nBitCount;
        pic.nWidth = source.nWidth;
        pic.nHeight = source.nHeight;
        pic.pBits.Allocate(source.pBits.size());
        std::memcpy(pic.pBits.data(), source.pBits.data(), source.pBits.size());
        st.ResumeTiming();
        PushUndo(pic);
        benchmark::DoNotOptimize(pic.pUndo[0].data());
        st.PauseTiming();
        pic = CPicture0{};
        st.ResumeTiming();
    }
    st.SetBytesProcessed(st.iterations() * 2 * static_cast<std::int64_t>(source.pBits.size()));
}
BENCHMARK(BM_FirstPushUndo)
    ->ArgNames({"bits"})
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
