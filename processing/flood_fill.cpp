#include "processing/flood_fill.h"

#include "platform/dib.h"

std::int32_t FloodFill(std::int32_t row, std::int32_t column, std::int32_t width,
                       std::int32_t height, std::uint8_t oldValue, std::uint8_t newValue,
                       std::uint8_t* plane, FillBounds* bounds) {
    std::vector<FillSeed> stack;
    return FloodFill(stack, row, column, width, height, oldValue, newValue, plane, bounds);
}

namespace {

// Pushes a seed for every run of old pixels in the columns left..right of one row: at the
// column before the pixel that ends the run, or at `right` for a run still open at the end.
void PushRuns(std::vector<FillSeed>& stack, const std::uint8_t* line, std::int32_t y,
              std::int32_t left, std::int32_t right, std::uint8_t oldValue, std::uint8_t newValue) {
    bool open = false;
    for (std::int32_t x = left; x <= right; ++x) {
        const std::uint8_t v = line[x];
        if (v == oldValue) {
            open = true;
        } else if (v != newValue && open) {
            stack.push_back({x - 1, y});
            open = false;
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
                std::int32_t left = seed.x;
                while (left >= 0 && line[left] == oldValue) {
                    line[left--] = newValue;
                    ++count;
                }
                ++left;
                std::int32_t right = seed.x + 1;
                while (right < width && line[right] == oldValue) {
                    line[right++] = newValue;
                    ++count;
                }
                --right;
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
