#include "picture/work_signature.h"

#include <xxhash.h>

#include <algorithm>

namespace {

// Fields one at a time; a block of bytes as its length and its XXH3 hash, which takes about a
// memory pass over a large picture (every picture opened and every video frame that arrives is
// fingerprinted) where a chain of multiplications per eight bytes took four.
class Hash {
  public:
    void Add(std::uint64_t v) { h_ = Step(h_, v); }
    void Bytes(const unsigned char* p, std::size_t n) {
        Add(n);
        Add(XXH3_64bits(p, n));
    }
    std::uint64_t Value() const { return h_; }

  private:
    static std::uint64_t Step(std::uint64_t h, std::uint64_t v) {
        return (h ^ v) * kPrime + (h >> 29);
    }
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t PictureWorkSignature(const CPicture0& pic) {
    Hash h;
    h.Add(static_cast<std::uint32_t>(pic.nWidth));
    h.Add(static_cast<std::uint32_t>(pic.nHeight));
    h.Add(static_cast<std::uint32_t>(pic.nBpp));
    const std::int64_t rows = std::max<std::int64_t>(pic.Stride(pic.nBpp) * pic.nHeight, 0);
    h.Bytes(pic.pBits.data(), std::min<std::uint64_t>(pic.pBits.size(), rows));
    h.Add(pic.figs.size());
    for (const CFig& fig : pic.figs) {
        for (const std::int32_t v : {fig.nType, fig.nX1, fig.nY1, fig.nX2, fig.nY2, fig.nPoints})
            h.Add(static_cast<std::uint32_t>(v));
        const std::size_t points =
            std::min<std::size_t>(std::max(fig.nPoints, 0), fig.pPoints.size());
        for (std::size_t i = 0; i < points; ++i) {
            h.Add(static_cast<std::uint32_t>(fig.pPoints[i].x));
            h.Add(static_cast<std::uint32_t>(fig.pPoints[i].y));
        }
    }
    h.Add(static_cast<std::uint32_t>(pic.nObjects));
    const std::size_t objects =
        std::min<std::size_t>(std::max(pic.nObjects, 0), pic.pObjects.size());
    for (std::size_t i = 0; i < objects; ++i) {
        const CObjRect& o = pic.pObjects[i];
        for (const std::int32_t v : {o.x1, o.x2, o.y1, o.y2, o.S1})
            h.Add(static_cast<std::uint32_t>(v));
    }
    return h.Value();
}

std::uint64_t GistsWorkSignature(std::span<const CGist> gists) {
    Hash h;
    h.Add(gists.size());
    for (const CGist& gist : gists) {
        h.Add(static_cast<std::uint32_t>(gist.nThreshold));
        h.Bytes(reinterpret_cast<const unsigned char*>(gist.pBins.data()),
                gist.pBins.size() * sizeof(float));
    }
    return h.Value();
}
