// The run-length deflate coder against zlib's inflate: pieces coded one after another join into
// one stream that inflates to the bytes given, whatever their mix of noise, runs and flat data;
// runs shrink flat data to a small fraction, and bytes no code can shrink cost hardly more than
// stored.
#include "platform/codec/run_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Next(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// The pieces coded in turn, wrapped as a zlib stream and inflated by zlib; empty when zlib
// refuses the stream.
Bytes RoundTrip(const Bytes& data, const std::vector<std::size_t>& cuts, std::size_t& coded) {
    Bytes stream = {0x78, 0x01};
    std::size_t from = 0;
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const std::size_t to = k < cuts.size() ? cuts[k] : data.size();
        platform::DeflateRuns(data.data() + from, to - from, k == cuts.size(), stream);
        from = to;
    }
    const uLong adler =
        adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    coded = stream.size();
    Bytes out(data.size() + 1);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        return {0xEE};
    out.resize(size);
    return out;
}

struct Case {
    const char* name;
    std::size_t size;
    // 0 noise of every byte, 1 small noise, 2 runs of every length, 3 one value, 4 byte v
    // (v < 20) F(v + 2) times in every 28,655 and no runs: with the end of block these are
    // Fibonacci counts, whose plain Huffman code would be 20 bits long
    int kind;
    std::vector<std::size_t> cuts;
    double maxRatio;  // coded size over input size
};

Bytes Make(const Case& c) {
    Bytes d(c.size);
    std::uint32_t s = 12345;
    for (std::size_t i = 0; i < d.size();) {
        if (c.kind == 2) {
            // Runs of 1 to 600 bytes: every length code, runs longer than one match.
            const std::size_t len = 1 + Next(s) % 600;
            const auto v = static_cast<std::uint8_t>(Next(s) % 3);
            for (std::size_t k = 0; k < len && i < d.size(); ++k) d[i++] = v;
            continue;
        }
        if (c.kind == 4) {
            // The most frequent byte left that makes no run of three: nothing for the run coder.
            std::uint32_t left[21];
            for (std::uint32_t v = 0, a = 1, b = 2; v < 21; ++v, b = a + b, a = b - a)
                left[v] = v < 20 ? a : 0;
            for (int k = 0; k < 28655 && i < d.size(); ++k) {
                int pick = -1;
                for (int v = 0; v < 21; ++v)
                    if (left[v] && !(i >= 2 && d[i - 1] == v && d[i - 2] == v) &&
                        (pick < 0 || left[v] > left[pick]))
                        pick = v;
                if (pick < 0) break;
                --left[pick];
                d[i++] = static_cast<std::uint8_t>(pick);
            }
            continue;
        }
        d[i++] = c.kind == 0   ? static_cast<std::uint8_t>(Next(s))
                 : c.kind == 1 ? static_cast<std::uint8_t>(Next(s) % 7 - 3)
                               : 42;
    }
    return d;
}

const Case kCases[] = {
    {"empty", 0, 3, {}, 100},
    {"one byte", 1, 3, {}, 100},
    {"three equal bytes", 3, 3, {}, 10},
    {"noise of every byte", 300000, 0, {70000}, 1.001},
    {"small noise", 500000, 1, {}, 0.40},
    {"small noise in pieces", 500000, 1, {1, 2, 99999, 250000, 250000}, 0.40},
    {"runs of every length", 400000, 2, {123457}, 0.10},
    {"one value", 1 << 20, 3, {}, 0.005},
    {"one value cut inside runs", 1 << 20, 3, {100, 300001, 300002}, 0.005},
    {"skewed counts", 200000, 4, {}, 0.6},
};

TEST(RunDeflate, PiecesInflateToTheBytesGiven) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Bytes data = Make(c);
        std::size_t coded = 0;
        const Bytes back = RoundTrip(data, c.cuts, coded);
        ASSERT_EQ(back.size(), data.size());
        EXPECT_TRUE(back == data);
        EXPECT_LE(static_cast<double>(coded), c.maxRatio * static_cast<double>(data.size()) + 16);
    }
}

}  // namespace
