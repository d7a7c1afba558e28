/*
 * Applies a running median filter to 8-bit grey or 24-bit pictures, one byte plane at a time,
 * first along every row and then along every column. Each line is copied into scratch, padded by
 * reflection, and filtered with a sliding 256-bin histogram that follows the median as the window
 * moves one sample. The lines are split into bands that may run on several threads, each band
 * using its own slice of one scratch allocation made before any pixel changes.
 */
#include "processing/running_histogram_filter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

// line must hold length + 2r bytes; the median written to out[i] is that of padded samples i .. i
// + 2r.
void RunningMedianLine(unsigned char* line, std::int32_t length, std::int32_t r,
                       unsigned char* out) {
    // Shift the samples up by r and reflect them into both ends.
    std::memmove(line + r, line, static_cast<std::size_t>(length));
    // Mirrors about the outer edges with the edge sample repeated: r = 2 and samples a b c give b
    // a a b c c b; the index clamps cover r >= length.
    for (std::int32_t i = 1; i <= r; ++i) {
        line[r - i] = line[r + std::min(i - 1, length - 1)];
        line[r + length - 1 + i] = line[r + std::max(length - i, 0)];
    }
    const std::int32_t n = 2 * r + 1, t = r;  // the (r + 1)-th smallest of the window
    std::int32_t hist[256] = {};
    for (std::int32_t i = 0; i < n; ++i) ++hist[line[i]];
    // level is the median and below counts window samples strictly under it; the loop stops at the
    // first level with more than t samples at or below it.
    std::int32_t level = 0, below = 0;
    while (below + hist[level] <= t) below += hist[level++];
    out[0] = static_cast<unsigned char>(level);
    for (std::int32_t i = 1; i < length; ++i) {
        const unsigned char gone = line[i - 1], come = line[i + n - 1];
        --hist[gone];
        // A sample equal to level changes hist but not below; the two loops then move level down,
        // then up, until it is the median again.
        below -= gone < level;
        ++hist[come];
        below += come < level;
        while (below > t) below -= hist[--level];
        while (below + hist[level] <= t) below += hist[level++];
        out[i] = static_cast<unsigned char>(level);
    }
}

namespace {

struct LinePass {
    bool rows = true;
    std::int32_t r = 0, lines = 0, length = 0;
    RowBands bands;
    std::int64_t Room() const { return std::int64_t{length} + 2 * r; }
    // Each band gets a padded line of Room bytes followed by length bytes of output.
    std::int64_t Bytes() const { return (Room() + length) * bands.count; }
};

LinePass PlanPass(const PixelBlock& px, std::int32_t k, bool rows) {
    LinePass pass;
    pass.rows = rows;
    // k = 4 and k = 5 both give r = 2, a five-sample window.
    pass.r = k / 2;
    pass.lines = rows ? px.height : px.width;
    pass.length = rows ? px.width : px.height;
    pass.bands = SplitRows(pass.lines, std::int64_t{pass.length} * px.bytesPerPixel * 16);
    return pass;
}

// Every line of one kind (rows or columns) of every byte plane.
void FilterLines(const PixelBlock& px, const LinePass& pass, unsigned char* scratch) {
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t step = pass.rows ? bpp : px.stride;
    const std::int64_t room = pass.Room();
    const std::int32_t length = pass.length;
    RunBands(pass.bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        // Bands never share a line buffer, so they can run at once.
        unsigned char* line = scratch + (room + length) * band;
        unsigned char* out = line + room;
        for (std::int32_t l = first; l < last; ++l)
            for (std::int32_t c = 0; c < bpp; ++c) {
                // A column starts at byte l * bpp + c of the first row and steps a whole stride.
                unsigned char* p = pass.rows ? px.Row(l) + c : px.bits + std::int64_t{l} * bpp + c;
                for (std::int32_t i = 0; i < length; ++i) line[i] = p[i * step];
                RunningMedianLine(line, length, pass.r, out);
                for (std::int32_t i = 0; i < length; ++i) p[i * step] = out[i];
            }
    });
}

bool Filter(CPicture0& pic, std::int32_t bits, std::int32_t kx, std::int32_t ky) {
    const PixelBlock px = PicturePixels(pic);
    // A picture without pixels or of another depth is left as it is and counts as success.
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    kx = std::min(kx, px.width - 1);
    ky = std::min(ky, px.height - 1);
    const LinePass rows = PlanPass(px, kx, true), columns = PlanPass(px, ky, false);
    std::int64_t bytes = 1;
    if (kx >= 3) bytes = std::max(bytes, rows.Bytes());
    if (ky >= 3) bytes = std::max(bytes, columns.Bytes());
    // One allocation sized for the larger pass, made before either runs, so a failure returns
    // false with the picture untouched.
    ScratchArray<unsigned char> scratch =
        NewScratch<unsigned char>(static_cast<std::size_t>(bytes));
    if (!scratch) return false;
    // A window under 3 skips that direction.
    if (kx >= 3) FilterLines(px, rows, scratch.get());
    if (ky >= 3) FilterLines(px, columns, scratch.get());
    return true;
}

}  // namespace

bool RunningHistogramFilter(CPicture0& pic, std::int32_t kx, std::int32_t ky) {
    return Filter(pic, 8, kx, ky);
}

bool RunningHistogramFilterRgb(CPicture0& pic, std::int32_t kx, std::int32_t ky) {
    return Filter(pic, 24, kx, ky);
}
