/*
 * Computes Fourier spectra and back-transforms of a picture's working rectangle, and turns a
 * result into a new picture. Each transform follows one path: Load copies one byte per pixel into
 * zero-padded power-of-two float planes sized from fftWork's log2 width and height. Fft2D then
 * transforms them in place, and ForEachValue rewrites every value in parallel bands of rows. Keep
 * moves the real plane into fftWork.result together with its size and maximum. SpectrumToPicture
 * then builds an 8- or 24-bit DIB from that result and installs it in the picture. Load and Keep
 * both empty fftWork's own re and im planes, so only the result persists between calls.
 */
#include "processing/picture_spectra.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "processing/fft2d.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"
#include "processing/spectrum_planes.h"

namespace {

// The transform's planes for one call; the area's planes are taken and left empty.
struct Planes {
    // Both are powers of two, taken from the log2 sizes in fftWork.
    std::int32_t w = 0, h = 0;
    std::vector<float> re, im;
    std::int64_t Size() const { return std::int64_t{w} * h; }
};

void FreePlanes(FftWork& work) {
    std::vector<float>().swap(work.re);
    std::vector<float>().swap(work.im);
}

// Reads byte `offset` of each pixel of the rectangle (at most w x h of it) into the real plane.
bool Load(FiltersFramesState& g, CPicture0& pic, std::int32_t bits, std::int32_t offset,
          Planes& p) {
    FftWork& work = g.fftWork;
    const std::int32_t m = work.nLog2Width, n = work.nLog2Height;
    // Log2 sizes from 1 to kMaxSpectrumLog2 bound the plane size, and the picture's depth must be
    // the one the caller expects.
    if (m < 1 || m > kMaxSpectrumLog2 || n < 1 || n > kMaxSpectrumLog2 || pic.nBpp != bits)
        return false;
    const PixelBlock px = PicturePixels(pic);
    // offset selects the byte within a pixel: 0 for 8 bits, the channel for 24 bits.
    if (!px || offset < 0 || offset >= px.bytesPerPixel) return false;
    p.w = std::int32_t{1} << m;
    p.h = std::int32_t{1} << n;
    FreePlanes(work);
    try {
        // The planes start at zero, so whatever the rectangle does not cover stays 0; a failed
        // allocation returns false instead of throwing.
        p.re.assign(static_cast<std::size_t>(p.Size()), 0.0f);
        p.im.assign(static_cast<std::size_t>(p.Size()), 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const PixelRect r = WorkRect(pic, px, true);
    // A larger rectangle is cropped: a 300 x 200 rectangle loads 256 columns and 200 rows into 256
    // x 256 planes, and the last 56 rows stay zero.
    const std::int32_t rows = std::min(r.Height(), p.h), cols = std::min(r.Width(), p.w);
    for (std::int32_t y = 0; y < rows; ++y) {
        const unsigned char* row = px.Row(r.y1 + y) + std::int64_t{r.x1} * px.bytesPerPixel;
        for (std::int32_t x = 0; x < cols; ++x)
            p.re[static_cast<std::size_t>(y) * p.w + x] = row[x * px.bytesPerPixel + offset];
    }
    return true;
}

// The real plane becomes the area's result.
bool Keep(FiltersFramesState& g, Planes& p, float max) {
    FftWork& work = g.fftWork;
    // Moving empties p.re, so Keep must be the last use of the planes.
    work.result = std::move(p.re);
    work.nResultWidth = p.w;
    work.nResultHeight = p.h;
    // The result is one value per pixel, so SpectrumToPicture will build a grey 8-bit picture from
    // it.
    work.nBits = 8;
    work.fMax = max;
    FreePlanes(work);
    return true;
}

// fn(i) for every value of the planes, over bands of rows.
template <typename Fn>
void ForEachValue(const Planes& p, Fn fn) {
    // Each band covers whole rows, so no two bands touch the same index.
    ParallelRows(p.h, std::int64_t{p.w} * 8, [&](std::int32_t first, std::int32_t last) {
        for (std::int64_t i = std::int64_t{first} * p.w; i < std::int64_t{last} * p.w; ++i) fn(i);
    });
}

float Magnitude(float re, float im) {
    return std::sqrt(re * re + im * im);
}

float ByMode(std::int32_t mode, float re, float im) {
    // Mode 1 takes the real part, mode 2 the imaginary part, and any other value the magnitude.
    if (mode == 1) return std::fabs(re);
    if (mode == 2) return std::fabs(im);
    return Magnitude(re, im);
}

float Largest(const Planes& p) {
    float max;
    MaxValue2D(p.re.data(), p.w, p.h, &max);
    return max;
}

bool AmplitudeOnly(FiltersFramesState& g, CPicture0& pic, std::int32_t bits, std::int32_t offset) {
    Planes p;
    if (!Load(g, pic, bits, offset, p) || !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 0))
        return false;
    ForEachValue(p, [&](std::int64_t i) {
        p.re[i] = Magnitude(p.re[i], p.im[i]);
        // Zeroing the imaginary part discards the phase, so the inverse transform is rebuilt from
        // the amplitudes alone.
        p.im[i] = 0.0f;
    });
    if (!Fft2D(p.re.data(), p.im.data(), p.w, p.h, 1)) return false;
    // The quadrants are swapped after the inverse transform, as with the spectra below.
    SwapQuadrants(p.re.data(), p.w, p.h);
    return Keep(g, p, Largest(p));
}

}  // namespace

bool SpectrumBackTransform8(FiltersFramesState& g, CPicture0& pic, std::int32_t mode) {
    Planes p;
    // A forward transform followed by an inverse one; mode then chooses which component of the
    // round trip is kept.
    if (!Load(g, pic, 8, 0, p) || !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 0) ||
        !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 1))
        return false;
    ForEachValue(p, [&](std::int64_t i) { p.re[i] = ByMode(mode, p.re[i], p.im[i]); });
    const float max = Largest(p);
    // Values are scaled so that the largest becomes 255.
    ScaleToMax2D(p.re.data(), 255.0f, p.w, p.h, max);
    return Keep(g, p, max);
}

bool LogAmplitudeSpectrum8(FiltersFramesState& g, CPicture0& pic, std::int32_t full) {
    // With full 0 and valid log2 sizes, the working rectangle is first reset to start at the
    // top-left corner and span the plane's size, so log2 width 8 gives columns 0 to 255.
    if (full == 0 && g.fftWork.nLog2Width >= 1 && g.fftWork.nLog2Width <= kMaxSpectrumLog2 &&
        g.fftWork.nLog2Height >= 1 && g.fftWork.nLog2Height <= kMaxSpectrumLog2) {
        pic.nRoiX1 = 0;
        pic.nRoiY1 = 0;
        pic.nRoiX2 = std::min((std::int32_t{1} << g.fftWork.nLog2Width) - 1, pic.nWidth);
        pic.nRoiY2 = std::min((std::int32_t{1} << g.fftWork.nLog2Height) - 1, pic.nHeight);
    }
    Planes p;
    if (!Load(g, pic, 8, 0, p) || !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 0)) return false;
    ForEachValue(p, [&](std::int64_t i) {
        const float a = Magnitude(p.re[i], p.im[i]);
        // A zero magnitude has no logarithm and becomes 0, while magnitudes below 1 give negative
        // values.
        p.re[i] = a > 0.0f ? std::log10(a) : 0.0f;
    });
    const float max = Largest(p);
    // When the largest value is not positive there is nothing to scale by, so the plane is cleared
    // instead of divided.
    if (max > 0.0f)
        ScaleToMax2D(p.re.data(), 254.0f, p.w, p.h, max);
    else
        std::fill(p.re.begin(), p.re.end(), 0.0f);
    SwapQuadrants(p.re.data(), p.w, p.h);
    return Keep(g, p, max);
}

bool ChannelSpectrum24(FiltersFramesState& g, CPicture0& pic, std::int32_t mode,
                       std::int32_t channel) {
    Planes p;
    if (!Load(g, pic, 24, channel, p)) return false;
    const PixelBlock px = PicturePixels(pic);
    const PixelRect r = WorkRect(pic, px, true);
    const std::int32_t rows = std::min(r.Height(), p.h), cols = std::min(r.Width(), p.w);
    // Only the loaded part has its mean subtracted, which removes its average level from the
    // spectrum: values 10, 20 and 30 become -10, 0 and 10, while the padding stays 0.
    if (rows > 0 && cols > 0) {
        double sum = 0;
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < cols; ++x)
                sum += p.re[static_cast<std::size_t>(y) * p.w + x];
        const float mean = static_cast<float>(sum / (static_cast<double>(rows) * cols));
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < cols; ++x)
                p.re[static_cast<std::size_t>(y) * p.w + x] -= mean;
    }
    if (!Fft2D(p.re.data(), p.im.data(), p.w, p.h, 0)) return false;
    ForEachValue(p, [&](std::int64_t i) { p.re[i] = ByMode(mode, p.re[i], p.im[i]); });
    SwapQuadrants(p.re.data(), p.w, p.h);
    return Keep(g, p, Largest(p));
}

bool AmplitudeOnlyImage8(FiltersFramesState& g, CPicture0& pic) {
    return AmplitudeOnly(g, pic, 8, 0);
}

bool AmplitudeOnlyImage24(FiltersFramesState& g, CPicture0& pic, std::int32_t channel) {
    return AmplitudeOnly(g, pic, 24, channel);
}

bool BackTransformMagnitude8(FiltersFramesState& g, CPicture0& pic) {
    Planes p;
    if (!Load(g, pic, 8, 0, p) || !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 0) ||
        !Fft2D(p.re.data(), p.im.data(), p.w, p.h, 1))
        return false;
    // Each value is divided by the number of values, w x h (65536 for 256 x 256), before its
    // absolute value is taken.
    const float size = static_cast<float>(p.Size());
    ForEachValue(p, [&](std::int64_t i) { p.re[i] = std::fabs(p.re[i] / size); });
    return Keep(g, p, Largest(p));
}

bool SpectrumToPicture(FiltersFramesState& g, CPicture0& pic) {
    const FftWork& work = g.fftWork;
    const std::int32_t w = work.nResultWidth, h = work.nResultHeight, bits = work.nBits;
    const std::int64_t values = std::int64_t{w} * h;
    const auto held = static_cast<std::int64_t>(work.result.size());
    // 24 bits: three values a pixel, or one (a spectrum) that every byte of the pixel takes.
    const bool colourPlane = bits == 24 && held == 3 * values;
    // Only 8 or 24 bits, a size the picture allows, and a result of w x h values (or three times
    // that for colour) are accepted.
    if ((bits != 8 && bits != 24) || w < 1 || h < 1 || !PictureSizeAllowed(bits, w, h) ||
        (held != values && !colourPlane))
        return false;
    const std::int64_t stride = platform::DibStride(bits, w);
    platform::OwnedArray<platform::BitmapInfo> header;
    platform::ByteBuffer pixels;
    // Both buffers are allocated before any picture field changes, so a failure leaves the picture
    // as it was.
    if (!header.Allocate(1) || !pixels.Allocate(static_cast<std::size_t>(stride * h))) return false;
    platform::BitmapInfoHeader& bh = header[0].bmiHeader;
    bh = platform::BitmapInfoHeader{};
    bh.biSize = platform::kBitmapInfoHeaderSize;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = static_cast<std::uint16_t>(bits);
    bh.biSizeImage = static_cast<std::uint32_t>(stride * h);
    if (bits == 8) {
        FillGreyPalette(header[0].bmiColors);
        FloatToGrey8(work.result.data(), pixels.data(), w, h, stride);
    } else if (colourPlane) {
        FloatToRgb24(work.result.data(), pixels.data(), w, h, stride);
    } else {
        // A single-value result is spread over three bytes per pixel: value i fills positions 3i
        // to 3i + 2, giving a grey colour picture.
        ScratchArray<float> triple = NewScratch<float>(static_cast<std::size_t>(3 * values));
        if (!triple) return false;
        for (std::int64_t i = 0; i < values; ++i)
            std::fill_n(triple.get() + 3 * i, 3, work.result[static_cast<std::size_t>(i)]);
        FloatToRgb24(triple.get(), pixels.data(), w, h, stride);
    }
    // The new header and pixels replace the old ones only once they are fully built.
    AdoptHeader(pic, std::move(header));
    pic.pBits = std::move(pixels);
    pic.nWidth = w;
    pic.nHeight = h;
    pic.nBpp = bits;
    pic.nBitCount = bits;
    pic.nChannel = 0;
    pic.bDibRead = 1;
    // The old display buffers are reset before UpdateDisplayCopy rebuilds them from the new
    // pixels.
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
    UpdateDisplayCopy(pic);
    return true;
}
