#include "processing/flood_fill.h"

#include <cstring>

#include "platform/dib.h"

std::int32_t FloodFill(std::int32_t row, std::int32_t column, std::int32_t width,
                       std::int32_t height, std::uint8_t oldValue, std::uint8_t newValue,
                       std::uint8_t* plane, FillBounds* bounds) {
    std::vector<FillSeed> stack;
    return FloodFill(stack, row, column, width, height, oldValue, newValue, plane, bounds);
}

namespace {

constexpr std::uint64_t Repeat(std::uint8_t v) {
    return 0x0101010101010101ull * v;
}

// The first column from x up to end (exclusive) whose pixel is not v; eight at a time.
std::int32_t SkipRun(const std::uint8_t* line, std::int32_t x, std::int32_t end, std::uint8_t v) {
    const std::uint64_t all = Repeat(v);
    for (std::uint64_t w; x + 8 <= end; x += 8) {
        std::memcpy(&w, line + x, 8);
        if (w != all) break;
    }
    while (x < end && line[x] == v) ++x;
    return x;
}

// Pushes a seed for every run of old pixels in the columns left..right of one row: at the
// column before the pixel that ends the run, or at `right` for a run still open at the end.
// New pixels neither open nor end a run.
void PushRuns(std::vector<FillSeed>& stack, const std::uint8_t* line, std::int32_t y,
              std::int32_t left, std::int32_t right, std::uint8_t oldValue, std::uint8_t newValue) {
    bool open = false;
    const std::int32_t end = right + 1;
    for (std::int32_t x = left; x < end;) {
        const std::uint8_t v = line[x];
        if (v == oldValue) {
            open = true;
            x = SkipRun(line, x + 1, end, oldValue);
        } else if (v == newValue) {
            x = SkipRun(line, x + 1, end, newValue);
        } else {
            if (open) {
                stack.push_back({x - 1, y});
                open = false;
            }
            ++x;
        }
    }
    if (open) stack.push_back({right, y});
}

}  // namespace

std::int32_t FloodFill(std::vector<FillSeed>& stack, std::int32_t row, std::int32_t column,
                       std::int32_t width, std::int32_t height, std::uint8_t oldValue,
                       std::uint8_t newValue, std::uint8_t* plane, FillBounds* bounds) {
    FillBounds b{column, row, column, row};
    std::int32_t count = 0;
    // Writing the value a pixel already holds would never end.
    const bool valid = plane != nullptr && oldValue != newValue && column >= 0 && column < width &&
                       row >= 0 && row < height;
    if (valid) {
        const std::int64_t stride = platform::DibStride(8, width);
        stack.clear();
        FillSeed seed{column, row};
        for (;;) {
            std::uint8_t* line = plane + seed.y * stride;
            if (line[seed.x] == oldValue) {
                // The run of old pixels through the seed, then written in one go.
                std::int32_t left = seed.x;
                while (left > 0 && line[left - 1] == oldValue) --left;
                const std::int32_t right = SkipRun(line, seed.x + 1, width, oldValue) - 1;
                std::memset(line + left, newValue, static_cast<std::size_t>(right - left + 1));
                count += right - left + 1;
                if (left < b.left) b.left = left;
                if (right > b.right) b.right = right;
                if (seed.y < b.bottom) b.bottom = seed.y;
                if (seed.y > b.top) b.top = seed.y;
                if (seed.y - 1 >= 0) {
                    PushRuns(stack, line - stride, seed.y - 1, left, right, oldValue, newValue);
                }
                if (seed.y + 1 < height) {
                    PushRuns(stack, line + stride, seed.y + 1, left, right, oldValue, newValue);
                }
            }
            if (stack.empty()) break;
            seed = stack.back();
            stack.pop_back();
        }
    }
    if (bounds) *bounds = b;
    return count;
}
