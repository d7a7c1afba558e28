/*
 * Reference versions of the point operations work one byte at a time, so the faster routines can
 * be checked against them. PointOp walks the rectangle and rewrites only the bytes that Changes
 * allows for the viewed channel. Differentiate and BoxSmooth read from a copy taken first, so each
 * output uses the original neighbours. The row and column running means pull one line out of the
 * rectangle, average it with RunningMean1D's prefix sums, and write it back. Rotate90 builds a new
 * picture with width and height swapped.
 */
#include "processing/reference_ops.h"

#include <algorithm>
#include <cmath>

#include "support/picture_maker.h"

using testing_support::At;

namespace reference {

namespace {

// Bytes per pixel: 1 for 8-bit and 3 for 24-bit.
int Bpp(const CPicture0& pic) {
    return pic.nBpp / 8;
}

// Decides whether byte c is written. 8-bit pictures and operations that ignore the view write
// every byte. Channels 1..3 write byte 3 - channel (1 gives byte 2, 3 gives byte 0), channel 4
// writes none, and any other channel writes all.
bool Changes(const CPicture0& pic, int c, bool viewed) {
    if (pic.nBpp == 8 || !viewed) return true;
    if (pic.nChannel >= 1 && pic.nChannel <= 3) return c == 3 - pic.nChannel;
    return pic.nChannel != 4;
}

template <typename F>
void PointOp(CPicture0& pic, bool viewed, F f) {
    for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y)
        for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x)
            for (int c = 0; c < Bpp(pic); ++c)
                if (Changes(pic, c, viewed))
                    At(pic, x, y, c) = static_cast<unsigned char>(f(At(pic, x, y, c)));
}

}  // namespace

// Follows the same rule as Changes in the header's coding: channel 2 gives byte 1, and channel 4
// gives -2.
int ThresholdPlane(const CPicture0& pic) {
    if (pic.nBpp == 8) return -1;
    if (pic.nChannel >= 1 && pic.nChannel <= 3) return 3 - pic.nChannel;
    return pic.nChannel == 4 ? -2 : -1;
}

void Threshold(CPicture0& pic, int t) {
    // Levels at or below t become 0 and those above become 255; with t = 100, 100 maps to 0 and
    // 101 to 255.
    PointOp(pic, true, [t](int v) { return v <= t ? 0 : 255; });
}

void Band(CPicture0& pic, int low, int high) {
    // Both bounds are strict: with low 10 and high 20, only 11..19 become 255.
    PointOp(pic, true, [=](int v) { return low < v && v < high ? 255 : 0; });
}

void Invert(CPicture0& pic) {
    // Passes false, so every byte is inverted whatever channel is viewed.
    PointOp(pic, false, [](int v) { return 255 - v; });
}

void Differentiate(CPicture0& pic, float threshold, bool useRect) {
    const CPicture0 before = testing_support::ClonePicture(pic);
    const int x1 = useRect ? pic.nRoiX1 : 0, y1 = useRect ? pic.nRoiY1 : 0;
    const int x2 = useRect ? pic.nRoiX2 : pic.nWidth, y2 = useRect ? pic.nRoiY2 : pic.nHeight;
    // Each pixel needs its right and lower neighbours, so the area's last row and column keep
    // their values. The Roberts cross sqrt((d-a)^2 + (b-c)^2) gives 0 above the threshold and 255
    // otherwise; a = 0, d = 30 and b = c gives 30.
    for (int y = y1; y < y2 - 1; ++y)
        for (int x = x1; x < x2 - 1; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                const int a = At(before, x, y, c), b = At(before, x + 1, y, c);
                const int cc = At(before, x, y + 1, c), d = At(before, x + 1, y + 1, c);
                const float s = static_cast<float>((d - a) * (d - a) + (b - cc) * (b - cc));
                const float g = static_cast<float>(std::sqrt(static_cast<double>(s)));
                At(pic, x, y, c) = g > threshold ? 0 : 255;
            }
}

void BoxSmooth(CPicture0& pic, int n) {
    const CPicture0 before = testing_support::ClonePicture(pic);
    // Covers the whole picture, not the rectangle. Only pixels whose n-by-n window fits change,
    // leaving a border of h = n/2. For n = 4 the window runs from x-2 to x+1.
    const int h = n / 2;
    for (int y = h; y < pic.nHeight - h; ++y)
        for (int x = h; x < pic.nWidth - h; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                // A 24-bit picture that views channel 1..3 smooths only byte 3 - channel.
                if (pic.nBpp == 24 && pic.nChannel >= 1 && pic.nChannel <= 3 &&
                    c != 3 - pic.nChannel)
                    continue;
                long long sum = 0;
                for (int j = y - h; j < y - h + n; ++j)
                    for (int i = x - h; i < x - h + n; ++i) sum += At(before, i, j, c);
                // Integer division rounds the mean down.
                At(pic, x, y, c) =
                    static_cast<unsigned char>(sum / (static_cast<long long>(n) * n));
            }
}

std::vector<unsigned char> RunningMean1D(const std::vector<unsigned char>& in, int n) {
    const long long h = n / 2, len = static_cast<long long>(in.size());
    std::vector<long long> prefix(in.size() + 1, 0);  // prefix[j]: sum of samples before j
    for (std::size_t j = 0; j < in.size(); ++j) prefix[j + 1] = prefix[j] + in[j];
    std::vector<unsigned char> out(in.size());
    for (long long i = 0; i < len; ++i) {
        // The window runs from i-h+1 to i+h, clipped to the line, and the division counts only the
        // samples inside it. With in = {10, 20, 30} and n = 4, at i = 0 the window is 0..2, giving
        // 60/3 = 20.
        const long long first = std::max(i - h + 1, 0LL), last = std::min(i + h, len - 1);
        const long long sum =
            prefix[static_cast<std::size_t>(last + 1)] - prefix[static_cast<std::size_t>(first)];
        out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum / (last - first + 1));
    }
    return out;
}

void RowRunningMean(CPicture0& pic, int n) {
    // Only rows and columns inside the rectangle are averaged, and each byte plane separately.
    for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y)
        for (int c = 0; c < Bpp(pic); ++c) {
            std::vector<unsigned char> line;
            for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x) line.push_back(At(pic, x, y, c));
            line = RunningMean1D(line, n);
            for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x)
                At(pic, x, y, c) = line[static_cast<std::size_t>(x - pic.nRoiX1)];
        }
}

// Same as the row version, but along columns, so each line is one column of the rectangle.
void ColumnRunningMean(CPicture0& pic, int n) {
    for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x)
        for (int c = 0; c < Bpp(pic); ++c) {
            std::vector<unsigned char> line;
            for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y) line.push_back(At(pic, x, y, c));
            line = RunningMean1D(line, n);
            for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y)
                At(pic, x, y, c) = line[static_cast<std::size_t>(y - pic.nRoiY1)];
        }
}

CPicture0 Rotate90(const CPicture0& pic, int direction) {
    // Width and height swap. Direction 1 sends (x, y) to (y, W-1-x); any other value sends it to
    // (H-1-y, x). With W = 3, direction 1 moves (0, 0) to (0, 2).
    CPicture0 out = testing_support::MakePicture(pic.nBpp, pic.nHeight, pic.nWidth);
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                if (direction == 1)
                    At(out, y, pic.nWidth - 1 - x, c) = At(pic, x, y, c);
                else
                    At(out, pic.nHeight - 1 - y, x, c) = At(pic, x, y, c);
            }
    return out;
}

}  // namespace reference
