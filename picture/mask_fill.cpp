#include "picture/mask_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

void DrawLineInMask(unsigned char* mask, std::int32_t stride, std::int32_t height, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, unsigned char value) {
    if (!mask || stride <= 0 || height <= 0) return;
    // A line whose box misses the mask sets nothing; 64-bit steps keep far ends from wrapping.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= stride || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= height) {
        return;
    }
    auto set = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && x < stride && y >= 0 && y < height) {
            mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                 static_cast<std::size_t>(x)] = value;
        }
    };
    const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t dy = std::llabs(std::int64_t{y2} - y1);
    const std::int64_t sx = x2 < x1 ? -1 : 1;
    const std::int64_t sy = y2 < y1 ? -1 : 1;
    set(x1, y1);
    if (dy > dx) {
        std::int64_t p = 2 * dx - dy;
        std::int64_t y = std::int64_t{y1} + sy, x = x1;
        for (std::int64_t k = 0; k < dy; ++k) {
            if (p > 0) {
                p += 2 * (dx - dy);
                x += sx;
            } else {
                p += 2 * dx;
            }
            set(x, y);
            // The rows only move away from the mask once they have passed it.
            if ((sy > 0 && y >= height) || (sy < 0 && y < 0)) return;
            y += sy;
        }
    } else {
        std::int64_t p = 2 * dy - dx;
        std::int64_t x = std::int64_t{x1} + sx, y = y1;
        for (std::int64_t k = 0; k < dx; ++k) {
            if (p > 0) {
                p += 2 * (dy - dx);
                y += sy;
            } else {
                p += 2 * dy;
            }
            set(x, y);
            if ((sx > 0 && x >= stride) || (sx < 0 && x < 0)) return;
            x += sx;
        }
    }
}

namespace {

// One span of the fill with the place its three loops have reached: the frame the recursive
// fill would keep.
struct Span {
    std::int32_t y, d, parentLeft, parentRight;
    std::int32_t l, r;
    std::int32_t i;
    std::int32_t loop;  // 0: row y + d over l..r; 1: row y - d over l..pl-1; 2: over pr..r
    bool heldOpen;      // some pixel of the span was open before it was filled
};

class Filler {
  public:
    Filler(unsigned char* mask, std::int32_t w, std::int32_t h, unsigned char b, unsigned char f)
        : mask_(mask), w_(w), h_(h), b_(b), f_(f) {}

    std::int32_t Run(std::int32_t x, std::int32_t y, std::int32_t d, std::int32_t pl,
                     std::int32_t pr) {
        if (!Push(x, y, d < 0 ? -1 : 1, pl, pr)) return 0;
        std::int32_t last = 0;
        while (!stack_.empty()) {
            const std::size_t top = stack_.size() - 1;
            bool descended = false;
            while (!descended && stack_[top].loop < 3) {
                Span& s = stack_[top];
                const std::int32_t row = s.loop == 0 ? s.y + s.d : s.y - s.d;
                // Loop 1 stops before the parent's left end; positions past the mask are closed.
                const bool done = s.loop == 1 ? s.i >= std::min(s.parentLeft, w_) : s.i > s.r;
                if (done) {
                    NextLoop(s);
                    continue;
                }
                if (row < 0 || row >= h_) {
                    // The region reaches beyond the top or bottom row: it is not enclosed.
                    if (s.heldOpen) return 0;
                    NextLoop(s);
                    continue;
                }
                if (!Open(s.i, row)) {
                    ++s.i;
                    continue;
                }
                const std::int32_t nd = s.loop == 0 ? s.d : -s.d;
                const std::int32_t i = s.i, l = s.l, r = s.r;
                if (!Push(i, row, nd, l, r)) return 0;
                descended = true;
            }
            if (descended) continue;
            last = stack_.back().r;
            stack_.pop_back();
            if (!stack_.empty()) stack_.back().i = last + 1;
        }
        return last;
    }

  private:
    bool Open(std::int32_t x, std::int32_t y) const {
        if (x < 0 || x >= w_ || y < 0 || y >= h_) return false;
        const unsigned char v = At(x, y);
        return v != b_ && v != f_;
    }
    unsigned char& At(std::int32_t x, std::int32_t y) const {
        return mask_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                     static_cast<std::size_t>(x)];
    }

    void NextLoop(Span& s) const {
        ++s.loop;
        s.i = s.loop == 1 ? s.l : std::max(s.parentRight, 0);
    }

    // Finds and fills the span through (x, y); false when it runs into a side border.
    bool Push(std::int32_t x, std::int32_t y, std::int32_t d, std::int32_t pl, std::int32_t pr) {
        std::int32_t k = x - 1;
        while (k >= 0 && Open(k, y)) --k;
        if (k < 0) return false;
        const std::int32_t l = k + 1;
        k = x + 1;
        while (k < w_ && Open(k, y)) ++k;
        if (k >= w_) return false;
        const std::int32_t r = k - 1;
        const bool heldOpen = l < r || Open(x, y);
        std::memset(&At(l, y), f_, static_cast<std::size_t>(r - l + 1));
        stack_.push_back({y, d, pl, pr, l, r, l, 0, heldOpen});
        return true;
    }

    unsigned char* mask_;
    std::int32_t w_, h_;
    unsigned char b_, f_;
    std::vector<Span> stack_;
};

}  // namespace

std::int32_t ScanlineFill(unsigned char* mask, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y, std::int32_t d, std::int32_t parentLeft,
                          std::int32_t parentRight, unsigned char boundary, unsigned char fill) {
    if (!mask || w <= 0 || h <= 0 || x < 0 || x >= w || y < 0 || y >= h) return 0;
    return Filler(mask, w, h, boundary, fill).Run(x, y, d, parentLeft, parentRight);
}

std::int32_t SeedFill(unsigned char* mask, std::int32_t w, std::int32_t h, std::int32_t x,
                      std::int32_t y, unsigned char boundary, unsigned char fill) {
    return ScanlineFill(mask, w, h, x, y, 1, x, x, boundary, fill) != 0 ? 1 : 0;
}
