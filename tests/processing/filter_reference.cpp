/*
 * Plain per-byte versions of the filters. Most routines clone the picture first and read every
 * neighbour from that clone while writing into the picture, so no result depends on pixels already
 * changed; their loops cover the processing rectangle shrunk by the neighbourhood's reach, over
 * every byte of a pixel. Contour and Gradient instead copy each byte of the rectangle into an
 * 8-bit plane with rows padded to four bytes, build 5 x 5 derivatives there and copy back.
 * RotateSmooth works on integer planes of twice the size, while Chamfer and the second pass of
 * RunningHistogram read their own earlier output.
 */
#include "processing/filter_reference.h"

#include <algorithm>
#include <cmath>

#include "support/picture_maker.h"

using testing_support::At;
using testing_support::ClonePicture;

namespace filter_reference {

namespace {

// Bytes per pixel: 1 at 8 bits, 3 at 24.
int Bpp(const CPicture0& pic) {
    return pic.nBpp / 8;
}

// Row length in bytes of an 8-bit plane w pixels wide, rounded up to a multiple of 4: w = 5 gives
// 8, w = 9 gives 12.
int Stride8(int w) {
    return ((8 * w + 31) / 32) * 4;
}

// Clamps to 0..255; written as !(v > 0) so that NaN also gives 0.
float LimitFloat(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 255.0f ? 255.0f : v;
}

}  // namespace

// Kernel entry i weighs the neighbour at offset (i % 3 - 1, i / 3 - 1), so entry 0 is at (-1, -1)
// and entry 4 is the pixel itself. The loops start and stop one pixel inside the rectangle, so its
// outer ring keeps its bytes.
void MaskFilter(CPicture0& pic, float divisor, const float (&kernel)[9]) {
    const CPicture0 before = ClonePicture(pic);
    for (int y = pic.nRoiY1 + 1; y < pic.nRoiY2 - 1; ++y)
        for (int x = pic.nRoiX1 + 1; x < pic.nRoiX2 - 1; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                // In 24-bit views 1 to 3 only byte 3 - nChannel changes (view 1 writes byte 2,
                // view 3 byte 0); any other view writes all three bytes.
                if (pic.nBpp == 24 && pic.nChannel >= 1 && pic.nChannel <= 3 &&
                    c != 3 - pic.nChannel)
                    continue;
                float sum = 0.0f;
                for (int i = 0; i < 9; ++i) {
                    const float n = static_cast<float>(At(before, x + i % 3 - 1, y + i / 3 - 1, c));
                    // Products are added one at a time in kernel order; float addition is not
                    // associative, so another order could change the last bit and then the
                    // truncated byte.
                    sum = n * kernel[i] + sum;
                }
                // A zero divisor gives infinity or NaN, which LimitFloat turns into 255 for a
                // positive sum and 0 otherwise.
                const float v = sum / divisor;
                // Truncation after clamping: 254.9 becomes 254, -3 becomes 0.
                At(pic, x, y, c) = static_cast<unsigned char>(static_cast<int>(LimitFloat(v)));
            }
}

namespace {

template <typename Pick>
void MedianBy(CPicture0& pic, int n, Pick pick) {
    // A window size below 1 changes nothing.
    if (n < 1) return;
    const CPicture0 before = ClonePicture(pic);
    // The window spans x-h..x-h+n-1, so an even n reaches one pixel further back than forward (n =
    // 4: x-2..x+1); clipping by h on both sides keeps every window inside the picture.
    const int h = n / 2;
    const int x1 = std::max(pic.nRoiX1, h), x2 = std::min(pic.nRoiX2, pic.nWidth - h);
    const int y1 = std::max(pic.nRoiY1, h), y2 = std::min(pic.nRoiY2, pic.nHeight - h);
    std::vector<int> window;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                window.clear();
                for (int j = y - h; j < y - h + n; ++j)
                    for (int i = x - h; i < x - h + n; ++i) window.push_back(At(before, i, j, c));
                // Rank n*n/2 counted from 0: n = 3 takes the 5th smallest of 9, n = 4 the 9th of
                // 16.
                At(pic, x, y, c) = static_cast<unsigned char>(pick(window, n * n / 2));
            }
}

}  // namespace

// The first level where the cumulative count exceeds t: for 1,1,1,2,2,5,5,5,9 and t = 4 the counts
// reach 3 at level 1 and 5 at level 2, giving 2, as sorting does.
void Median(CPicture0& pic, int n) {
    MedianBy(pic, n, [](const std::vector<int>& w, int t) {
        int hist[256] = {};
        for (int v : w) ++hist[v];
        int total = 0;
        for (int level = 0; level < 256; ++level) {
            total += hist[level];
            if (total > t) return level;
        }
        return 255;
    });
}

void SortedMedian(CPicture0& pic, int n) {
    MedianBy(pic, n, [](std::vector<int> w, int t) {
        std::sort(w.begin(), w.end());
        return w[static_cast<std::size_t>(t)];
    });
}

// Cross differences over the 2 x 2 block at (x, y): sqrt((d-a)^2 + (b-cc)^2), truncated and capped
// at 255, so a = 10, d = 40, b = cc = 20 give 30. The block reaches x+1 and y+1, so the loops stop
// one short of the last column and row.
void Roberts(CPicture0& pic) {
    const CPicture0 before = ClonePicture(pic);
    const int x1 = std::max(pic.nRoiX1, 1), x2 = std::min(pic.nRoiX2, pic.nWidth - 1);
    const int y1 = std::max(pic.nRoiY1, 1), y2 = std::min(pic.nRoiY2, pic.nHeight - 1);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                const int a = At(before, x, y, c), b = At(before, x + 1, y, c);
                const int cc = At(before, x, y + 1, c), d = At(before, x + 1, y + 1, c);
                const float s = static_cast<float>((d - a) * (d - a) + (b - cc) * (b - cc));
                const float g = static_cast<float>(std::sqrt(static_cast<double>(s)));
                At(pic, x, y, c) =
                    static_cast<unsigned char>(g > 255.0f ? 255 : static_cast<int>(g));
            }
}

// gy is the row below minus the row above and gx the left column minus the right, each weighted 1,
// 2, 1; the sign vanishes once squared. A full step from 0 to 255 across the window gives gx =
// 1020 and a capped 255.
void Sobel(CPicture0& pic) {
    const CPicture0 before = ClonePicture(pic);
    const int x1 = std::max(pic.nRoiX1, 1), x2 = std::min(pic.nRoiX2, pic.nWidth - 1);
    const int y1 = std::max(pic.nRoiY1, 1), y2 = std::min(pic.nRoiY2, pic.nHeight - 1);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                auto p = [&](int i, int j) { return static_cast<int>(At(before, i, j, c)); };
                const int gy = p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1) -
                               (p(x - 1, y - 1) + 2 * p(x, y - 1) + p(x + 1, y - 1));
                const int gx = p(x - 1, y - 1) + 2 * p(x - 1, y) + p(x - 1, y + 1) -
                               (p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1));
                const double g =
                    std::sqrt(static_cast<double>(gy) * gy + static_cast<double>(gx) * gx);
                At(pic, x, y, c) =
                    static_cast<unsigned char>(g > 255.0 ? 255 : static_cast<int>(g));
            }
}

// Each byte becomes (p(x, y) - p(x+dx, y+dy)) * k + 128, clamped and truncated: 100 and 60 with k
// = 0.5 give 148. The range shrinks by |dx| and |dy| on both sides so the shifted pixel stays
// inside for either sign; a shift of half the side or more leaves the range empty. llabs on long
// long keeps the magnitude of the smallest int from overflowing.
void ShiftSubtract(CPicture0& pic, int dx, int dy, float k) {
    const CPicture0 before = ClonePicture(pic);
    const long long ax = std::llabs(dx), ay = std::llabs(dy);
    const long long x1 = std::max<long long>(pic.nRoiX1, ax),
                    x2 = std::min<long long>(pic.nRoiX2, pic.nWidth - ax);
    const long long y1 = std::max<long long>(pic.nRoiY1, ay),
                    y2 = std::min<long long>(pic.nRoiY2, pic.nHeight - ay);
    for (long long y = y1; y < y2; ++y)
        for (long long x = x1; x < x2; ++x)
            for (int c = 0; c < Bpp(pic); ++c) {
                const float a = At(before, static_cast<int>(x), static_cast<int>(y), c);
                const float b = At(before, static_cast<int>(x + dx), static_cast<int>(y + dy), c);
                const float v = (a - b) * k + 128;
                At(pic, static_cast<int>(x), static_cast<int>(y), c) =
                    static_cast<unsigned char>(static_cast<int>(LimitFloat(v)));
            }
}

// Columns of the rectangle are reversed: x takes the byte of nRoiX1 + nRoiX2 - 1 - x, so with
// columns 2..26 column 2 takes column 26's byte.
void MirrorY(CPicture0& pic) {
    const CPicture0 before = ClonePicture(pic);
    for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y)
        for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x)
            for (int c = 0; c < Bpp(pic); ++c)
                At(pic, x, y, c) = At(before, pic.nRoiX1 + pic.nRoiX2 - 1 - x, y, c);
}

// Rows of the rectangle are reversed, as MirrorY does for columns.
void MirrorX(CPicture0& pic) {
    const CPicture0 before = ClonePicture(pic);
    for (int y = pic.nRoiY1; y < pic.nRoiY2; ++y)
        for (int x = pic.nRoiX1; x < pic.nRoiX2; ++x)
            for (int c = 0; c < Bpp(pic); ++c)
                At(pic, x, y, c) = At(before, x, pic.nRoiY1 + pic.nRoiY2 - 1 - y, c);
}

bool RotationSource(double degrees, long long dx, long long dy, long long& sdx, long long& sdy) {
    if (std::fmod(degrees, 360.0) == 0.0) {
        sdx = dx;
        sdy = dy;
        return true;
    }
    // The centre offset has no direction to turn, so it gets no source and callers leave that
    // pixel as it was.
    if (dx == 0 && dy == 0) return false;
    const double a = (degrees - 0.00000017896) * 3.141592653589793 / 180;
    const double C = std::cos(a), S = std::sin(a);
    const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const double u = static_cast<double>(dx) / r, v = static_cast<double>(dy) / r;
    const double s = C * v - S * u;
    const double c = u * C + v * S;
    const double fx = r * c, fy = r * s;
    // An infinite or NaN angle makes fx and fy NaN, which fails these tests like a size past 1e9,
    // so the casts below only see finite values.
    if (!(std::fabs(fx) < 1e9) || !(std::fabs(fy) < 1e9)) return false;
    sdx = static_cast<long long>(fx);
    sdy = static_cast<long long>(fy);
    return true;
}

void Rotate(CPicture0& pic, double degrees, bool viewedChannelOnly, bool whole) {
    const CPicture0 before = ClonePicture(pic);
    const int x1 = whole ? 0 : pic.nRoiX1, x2 = whole ? pic.nWidth : pic.nRoiX2;
    const int y1 = whole ? 0 : pic.nRoiY1, y2 = whole ? pic.nHeight : pic.nRoiY2;
    const long long cx = whole ? pic.nWidth / 2 : (x1 + x2) / 2;
    const long long cy = whole ? pic.nHeight / 2 : (y1 + y2) / 2;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            long long sdx, sdy;
            if (!RotationSource(degrees, x - cx, y - cy, sdx, sdy)) continue;
            const long long sx = cx + sdx, sy = cy + sdy;
            if (sx < 0 || sx >= pic.nWidth || sy < 0 || sy >= pic.nHeight) continue;
            for (int c = 0; c < Bpp(pic); ++c) {
                // The same choice of bytes as MaskFilter, applied only when viewedChannelOnly is
                // set.
                if (viewedChannelOnly && pic.nBpp == 24 && pic.nChannel >= 1 && pic.nChannel <= 3 &&
                    c != 3 - pic.nChannel)
                    continue;
                At(pic, x, y, c) = At(before, static_cast<int>(sx), static_cast<int>(sy), c);
            }
        }
}

// A margin of 100 pixels around the rectangle is included unless it starts at column 0 or row 0,
// then clipped to the picture. For a 29 x 23 picture with rectangle x 2..27, y 1..21 the region is
// the whole picture, W = 29, H = 23, and the centre is (28, 22) in doubled units, or (29, 23)
// without centreFromRect.
void RotateSmooth(CPicture0& pic, double degrees, bool centreFromRect) {
    const int x1 = pic.nRoiX1, y1 = pic.nRoiY1, x2 = pic.nRoiX2, y2 = pic.nRoiY2;
    const int m = x1 == 0 || y1 == 0 ? 0 : 100;
    const int X1 = std::max(0, x1 - m), X2 = std::min(pic.nWidth, x2 + m);
    const int Y1 = std::max(0, y1 - m), Y2 = std::min(pic.nHeight, y2 + m);
    const int W = X2 - X1, H = Y2 - Y1;
    const long long cx = centreFromRect ? 2LL * ((x1 + x2) / 2 - X1) : W;
    const long long cy = centreFromRect ? 2LL * ((y1 + y2) / 2 - Y1) : H;
    // Each channel reads and writes only its own byte, so the order of channels does not matter.
    for (int c = 0; c < Bpp(pic); ++c) {
        std::vector<int> plane(static_cast<std::size_t>(W) * H), doubled(4 * plane.size());
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                plane[static_cast<std::size_t>(j) * W + i] = At(pic, X1 + i, Y1 + j, c);
        const int W2 = 2 * W, H2 = 2 * H;
        // Doubling repeats each pixel over a 2 x 2 block.
        for (int j = 0; j < H2; ++j)
            for (int i = 0; i < W2; ++i)
                doubled[static_cast<std::size_t>(j) * W2 + i] =
                    plane[static_cast<std::size_t>(j / 2) * W + i / 2];
        std::vector<int> turned = doubled;
        for (int j = 0; j < H2; ++j)
            for (int i = 0; i < W2; ++i) {
                long long sdx, sdy;
                // A destination without a source inside the doubled plane keeps its doubled value.
                if (!RotationSource(degrees, i - cx, j - cy, sdx, sdy)) continue;
                const long long si = cx + sdx, sj = cy + sdy;
                if (si < 0 || si >= W2 || sj < 0 || sj >= H2) continue;
                turned[static_cast<std::size_t>(j) * W2 + i] =
                    doubled[static_cast<std::size_t>(sj) * W2 + si];
            }
        std::vector<int> averaged = turned;
        // Each value becomes the truncated mean of its 2 x 2 block to the right and below; the
        // last row and column keep their turned values, but the even positions read back stop at
        // 2W - 2 and 2H - 2. With no turn the four values are equal and the mean returns the pixel
        // exactly.
        for (int j = 0; j < H2 - 1; ++j)
            for (int i = 0; i < W2 - 1; ++i) {
                auto at = [&](int a, int b) {
                    return turned[static_cast<std::size_t>(b) * W2 + a];
                };
                averaged[static_cast<std::size_t>(j) * W2 + i] =
                    (at(i, j) + at(i + 1, j) + at(i, j + 1) + at(i + 1, j + 1)) / 4;
            }
        // Only the rectangle is written back; the margin serves only as source.
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                At(pic, x, y, c) = static_cast<unsigned char>(
                    averaged[static_cast<std::size_t>(2 * (y - Y1)) * W2 + 2 * (x - X1)]);
    }
}

namespace {

// kB is the transpose of kA: kA weighs the left columns against the right, kB the upper rows
// against the lower. Each has positive weights summing to 21, so a sum stays within 5355 either
// way, 214 after division by 25, and a magnitude stays below 303.
constexpr int kA[5][5] = {
    {0, 1, 0, -1, 0}, {1, 4, 0, -4, -1}, {3, 6, 0, -6, -3}, {1, 4, 0, -4, -1}, {0, 1, 0, -1, 0}};
constexpr int kB[5][5] = {
    {0, 1, 3, 1, 0}, {1, 4, 6, 4, 1}, {0, 0, 0, 0, 0}, {-1, -4, -6, -4, -1}, {0, -1, -3, -1, 0}};

// Copies byte c of the rectangle into a plane with stride Stride8(w); the padding stays 0.
std::vector<unsigned char> ExtractPlane(const CPicture0& pic, int c) {
    const int w = pic.nRoiX2 - pic.nRoiX1, h = pic.nRoiY2 - pic.nRoiY1, s = Stride8(w);
    std::vector<unsigned char> plane(static_cast<std::size_t>(s) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[static_cast<std::size_t>(y) * s + x] = At(pic, pic.nRoiX1 + x, pic.nRoiY1 + y, c);
    return plane;
}

void StorePlane(CPicture0& pic, int c, const std::vector<unsigned char>& plane) {
    const int w = pic.nRoiX2 - pic.nRoiX1, h = pic.nRoiY2 - pic.nRoiY1, s = Stride8(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            At(pic, pic.nRoiX1 + x, pic.nRoiY1 + y, c) = plane[static_cast<std::size_t>(y) * s + x];
}

// Magnitudes are computed only two or more pixels inside the plane; the rest, padding included,
// stays 0.
std::vector<double> Magnitudes(const std::vector<int>& gx, const std::vector<int>& gy, int w,
                               int h) {
    const int s = Stride8(w);
    std::vector<double> m(gx.size(), 0.0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * s + x;
            m[i] = std::sqrt(static_cast<double>(gx[i] * gx[i] + gy[i] * gy[i]));
        }
    return m;
}

}  // namespace

// The first pass fills gx and gy at pixels two or more from the edge, each sum divided by 25 with
// truncation toward zero. The second pass applies kA to gx and kB to gy and adds the two
// quotients, each truncated on its own; near the edge it reads the zeros left in gx and gy. A
// plane under 5 pixels wide or high stays all zero.
void Derivatives(const std::vector<unsigned char>& plane, int w, int h, std::vector<int>& gx,
                 std::vector<int>& gy, std::vector<int>& lap) {
    const int s = Stride8(w);
    gx.assign(static_cast<std::size_t>(s) * h, 0);
    gy.assign(gx.size(), 0);
    lap.assign(gx.size(), 0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            int a = 0, b = 0;
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 5; ++i) {
                    const int p = plane[static_cast<std::size_t>(y + j - 2) * s + x + i - 2];
                    a += kA[j][i] * p;
                    b += kB[j][i] * p;
                }
            gx[static_cast<std::size_t>(y) * s + x] = a / 25;
            gy[static_cast<std::size_t>(y) * s + x] = b / 25;
        }
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            int a = 0, b = 0;
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 5; ++i) {
                    const std::size_t k = static_cast<std::size_t>(y + j - 2) * s + x + i - 2;
                    a += kA[j][i] * gx[k];
                    b += kB[j][i] * gy[k];
                }
            lap[static_cast<std::size_t>(y) * s + x] = a / 25 + b / 25;
        }
}

// Marks in each byte plane the pixels whose magnitude exceeds T and whose Laplacian is 0 or
// changes sign toward the right or lower neighbour; every other byte of the rectangle becomes 0.
void Contour(CPicture0& pic, double t, double* lastThreshold) {
    const int w = pic.nRoiX2 - pic.nRoiX1, h = pic.nRoiY2 - pic.nRoiY1, s = Stride8(w);
    if (w <= 0 || h <= 0) return;
    for (int c = 0; c < Bpp(pic); ++c) {
        std::vector<unsigned char> plane = ExtractPlane(pic, c);
        std::vector<int> gx, gy, lap;
        Derivatives(plane, w, h, gx, gy, lap);
        const std::vector<double> m = Magnitudes(gx, gy, w, h);
        // Magnitudes stay below 303, so one bin per whole unit fits.
        double hist[363] = {};
        double n = 0;
        for (double v : m)
            if (v != 0.0) {
                hist[static_cast<int>(v)] += 1.0;
                n += 1.0;
            }
        // The automatic threshold is one above the first bin where the share of non-zero
        // magnitudes reaches 0.7: 1.5, 1.5, 3.2, 8 put half in bin 1 and three quarters by bin 3,
        // giving 4. No non-zero magnitude leaves 1.
        double autoThreshold = 1.0;
        if (n > 0) {
            for (double& b : hist) b /= n;
            double sum = 0;
            for (int i = 0; i < 363; ++i) {
                sum += hist[i];
                if (sum >= 0.7) {
                    autoThreshold = i + 1;
                    break;
                }
            }
        }
        // Receives the automatic value even when t overrides it; with 24 bits it holds the last
        // plane's.
        if (lastThreshold) *lastThreshold = autoThreshold;
        // T is at least 1 and magnitudes two pixels from the edge are 0, so that border of the
        // rectangle always ends at 0.
        const double T = t >= 2.0 ? t : autoThreshold;
        std::fill(plane.begin(), plane.end(), 0);
        auto cross = [](int a, int b) { return (a > 0 && b < 0) || (a < 0 && b > 0) || a == 0; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w - 1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * s + x;
                if (m[i] > T && cross(lap[i], lap[i + 1])) plane[i] = 255;
            }
        for (int y = 0; y < h - 1; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * s + x;
                if (m[i] > T && cross(lap[i], lap[i + static_cast<std::size_t>(s)])) plane[i] = 255;
            }
        StorePlane(pic, c, plane);
    }
}

// Scales each plane's magnitudes so its largest becomes 254, truncated: half the largest gives
// 127. A plane with no non-zero magnitude, flat or under 5 pixels a side, becomes all 0.
void Gradient(CPicture0& pic) {
    const int w = pic.nRoiX2 - pic.nRoiX1, h = pic.nRoiY2 - pic.nRoiY1, s = Stride8(w);
    if (w <= 0 || h <= 0) return;
    for (int c = 0; c < Bpp(pic); ++c) {
        std::vector<unsigned char> plane = ExtractPlane(pic, c);
        std::vector<int> gx, gy, lap;
        Derivatives(plane, w, h, gx, gy, lap);
        const std::vector<double> m = Magnitudes(gx, gy, w, h);
        double M = 0;
        for (double v : m) M = std::max(M, v);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * s + x;
                plane[i] =
                    M == 0 ? 0 : static_cast<unsigned char>(static_cast<int>(m[i] / M * 254));
            }
        StorePlane(pic, c, plane);
    }
}

// Inverts first: bytes of 255 become 0 and all others 255, so former 255 pixels are the sources. A
// forward pass from the previous row and left neighbour, then a backward pass from the next row
// and right neighbour, both in place, keep the smallest of 3 per straight step and 4 per diagonal,
// so a pixel two columns from a source gets 6. The rectangle's outer ring only takes the
// inversion.
void Chamfer(CPicture0& pic) {
    const int x1 = pic.nRoiX1, x2 = pic.nRoiX2, y1 = pic.nRoiY1, y2 = pic.nRoiY2;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) At(pic, x, y) = At(pic, x, y) == 255 ? 0 : 255;
    auto d = [&](int x, int y) { return static_cast<int>(At(pic, x, y)); };
    // Each minimum includes the pixel itself, at most 255, so the cast never wraps.
    for (int y = y1 + 1; y < y2 - 1; ++y)
        for (int x = x1 + 1; x < x2 - 1; ++x)
            At(pic, x, y) =
                static_cast<unsigned char>(std::min({d(x, y), d(x - 1, y - 1) + 4, d(x, y - 1) + 3,
                                                     d(x + 1, y - 1) + 4, d(x - 1, y) + 3}));
    for (int y = y2 - 2; y >= y1 + 1; --y)
        for (int x = x2 - 2; x >= x1 + 1; --x)
            At(pic, x, y) =
                static_cast<unsigned char>(std::min({d(x, y), d(x - 1, y + 1) + 4, d(x, y + 1) + 3,
                                                     d(x + 1, y + 1) + 4, d(x + 1, y) + 3}));
}

// Median over a row window, then over a column window of that result, across the whole picture. A
// size is capped at the side less one and a pass below 3 is skipped; a window holds 2 * (k / 2) +
// 1 values, 5 for k = 4.
void RunningHistogram(CPicture0& pic, int kx, int ky) {
    kx = std::min(kx, pic.nWidth - 1);
    ky = std::min(ky, pic.nHeight - 1);
    // Indices past an end are mirrored: -1 reads 0, and with width 5 index 5 reads 4. The cap on k
    // keeps every mirrored index inside the picture.
    auto reflect = [](int i, int n) { return i < 0 ? -i - 1 : (i >= n ? 2 * n - i - 1 : i); };
    for (int pass = 0; pass < 2; ++pass) {
        const int k = pass == 0 ? kx : ky;
        if (k < 3) continue;
        const int r = k / 2;
        const CPicture0 before = ClonePicture(pic);
        for (int y = 0; y < pic.nHeight; ++y)
            for (int x = 0; x < pic.nWidth; ++x)
                for (int c = 0; c < Bpp(pic); ++c) {
                    std::vector<int> w;
                    for (int d = -r; d <= r; ++d)
                        w.push_back(pass == 0 ? At(before, reflect(x + d, pic.nWidth), y, c)
                                              : At(before, x, reflect(y + d, pic.nHeight), c));
                    std::sort(w.begin(), w.end());
                    At(pic, x, y, c) = static_cast<unsigned char>(w[static_cast<std::size_t>(r)]);
                }
    }
}

}  // namespace filter_reference
