#include "platform/codec/run_deflate.h"

#include <algorithm>
#include <array>
#include <queue>

namespace platform {

namespace {

constexpr int kLitCodes = 286;  // literals, end of block, lengths
constexpr int kEndOfBlock = 256;
constexpr int kMinRun = 3, kMaxRun = 258;
// Symbols per block: enough that the code tables cost little, few enough to follow the picture.
constexpr std::size_t kBlockSymbols = 32768;
constexpr std::size_t kStoredMax = 65535;

struct LengthCode {
    std::uint16_t symbol;
    std::uint8_t extraBits;
    std::uint8_t extra;
};

// The length symbol and its extra bits for every run length.
const std::array<LengthCode, kMaxRun + 1>& LengthCodes() {
    static const std::array<LengthCode, kMaxRun + 1> table = [] {
        constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        std::array<LengthCode, kMaxRun + 1> t{};
        for (int len = kMinRun; len <= kMaxRun; ++len) {
            int c = 28;
            while (kBase[c] > len) --c;
            t[len] = LengthCode{static_cast<std::uint16_t>(257 + c),
                                static_cast<std::uint8_t>(kExtra[c]),
                                static_cast<std::uint8_t>(len - kBase[c])};
        }
        return t;
    }();
    return table;
}

// Writes into room made beforehand (Room), four bytes at a time; Finish trims the vector.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out), pos_(out.size()) {}
    // Room for `bytes` more bytes, on top of what a partly filled word needs.
    void Room(std::size_t bytes) {
        const std::size_t need = pos_ + bytes + 16;
        if (out_.size() < need) out_.resize(std::max(need, out_.size() + out_.size() / 4));
    }
    // Bits go in from the lowest, as deflate packs them; n <= 32.
    void Put(std::uint32_t bits, int n) {
        acc_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += n;
        if (count_ >= 32) {
            std::uint8_t* p = out_.data() + pos_;
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(acc_ >> (8 * i));
            pos_ += 4;
            acc_ >>= 32;
            count_ -= 32;
        }
    }
    void Align() {
        for (; count_ > 0; count_ -= 8, acc_ >>= 8) out_[pos_++] = static_cast<std::uint8_t>(acc_);
        acc_ = 0;
        count_ = 0;
    }
    // Whole bytes, after Align.
    void Copy(const std::uint8_t* data, std::size_t n) {
        Room(n);
        std::copy(data, data + n, out_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ += n;
    }
    void Finish() { out_.resize(pos_); }

  private:
    std::vector<std::uint8_t>& out_;
    std::size_t pos_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

// Huffman code lengths for the counts, none longer than maxBits; a used symbol gets a length.
// At least two symbols always get one, so every code is complete.
void BuildLengths(std::uint32_t* counts, int n, int maxBits, std::uint8_t* lengths) {
    int used = 0;
    for (int i = 0; i < n; ++i) used += counts[i] != 0;
    for (int i = 0; used < 2 && i < n; ++i)
        if (counts[i] == 0) counts[i] = 1, ++used;
    std::vector<std::uint32_t> weight(counts, counts + n);
    for (;;) {
        // Nodes: leaves 0..n-1, inner nodes after; parent links give the depths.
        std::vector<std::uint64_t> w;
        std::vector<int> parent(2 * static_cast<std::size_t>(n), -1);
        using Item = std::pair<std::uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
        w.assign(2 * static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            if (weight[i]) heap.emplace(w[i] = weight[i], i);
        int next = n;
        while (heap.size() > 1) {
            const Item a = heap.top();
            heap.pop();
            const Item b = heap.top();
            heap.pop();
            parent[a.second] = parent[b.second] = next;
            w[next] = a.first + b.first;
            heap.emplace(w[next], next);
            ++next;
        }
        std::vector<int> depth(static_cast<std::size_t>(next), 0);
        for (int i = next - 2; i >= 0; --i)
            if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            lengths[i] = static_cast<std::uint8_t>(weight[i] ? depth[i] : 0);
            longest = std::max<int>(longest, lengths[i]);
        }
        if (longest <= maxBits) return;
        for (std::uint32_t& x : weight)
            if (x) x = (x + 1) / 2;  // flatter counts, shorter longest code
    }
}

// Canonical codes for the lengths, bit-reversed for writing from the lowest bit.
void BuildCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
    int count[16] = {}, next[16] = {};
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    count[0] = 0;
    for (int b = 1, code = 0; b < 16; ++b) next[b] = code = (code + count[b - 1]) << 1;
    for (int i = 0; i < n; ++i) {
        const int len = lengths[i];
        if (len == 0) continue;
        int c = next[len]++, r = 0;
        for (int k = 0; k < len; ++k, c >>= 1) r = (r << 1) | (c & 1);
        codes[i] = static_cast<std::uint16_t>(r);
    }
}

// One symbol list: values below 256 are literals, 256 + length are runs.
constexpr int kSymbols = 256 + kMaxRun + 1;
struct Block {
    std::vector<std::uint16_t> symbols;
    std::uint32_t uses[kSymbols] = {};  // of each symbol
    std::size_t bytes = 0;              // input bytes covered
};

void WriteStored(BitWriter& w, const std::uint8_t* data, std::size_t n, bool final) {
    for (std::size_t at = 0; at < n; at += kStoredMax) {
        const auto len = static_cast<std::uint32_t>(std::min(kStoredMax, n - at));
        w.Put(final && at + len == n ? 1 : 0, 3);
        w.Align();
        w.Put(len | (~len & 0xFFFF) << 16, 32);
        w.Copy(data + at, len);
    }
}

void WriteBlock(BitWriter& w, Block& b, const std::uint8_t* data, bool final) {
    const auto& lengthCodes = LengthCodes();
    std::uint32_t counts[kLitCodes] = {};
    for (int v = 0; v < 256; ++v) counts[v] = b.uses[v];
    counts[kEndOfBlock] = 1;
    for (int len = kMinRun; len <= kMaxRun; ++len)
        counts[lengthCodes[len].symbol] += b.uses[256 + len];
    std::uint8_t litLen[kLitCodes] = {};
    BuildLengths(counts, kLitCodes, 15, litLen);
    std::uint16_t litCode[kLitCodes] = {};
    BuildCodes(litLen, kLitCodes, litCode);
    // Two distance codes of one bit; only the first (distance one) is used.
    int nLit = kLitCodes;
    while (nLit > 257 && litLen[nLit - 1] == 0) --nLit;
    std::vector<std::uint8_t> all(litLen, litLen + nLit);
    all.push_back(1);
    all.push_back(1);
    // The code lengths, with runs of zeros (17, 18) and repeats (16).
    std::vector<std::uint16_t> cl;  // symbol | extra << 5
    std::uint32_t clCounts[19] = {};
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i;
        while (j < all.size() && all[j] == all[i]) ++j;
        std::size_t run = j - i;
        if (all[i] == 0) {
            while (run >= 11) {
                const std::size_t k = std::min<std::size_t>(run, 138);
                cl.push_back(static_cast<std::uint16_t>(18 | (k - 11) << 5));
                ++clCounts[18];
                run -= k;
            }
            if (run >= 3) {
                cl.push_back(static_cast<std::uint16_t>(17 | (run - 3) << 5));
                ++clCounts[17];
                run = 0;
            }
        } else {
            cl.push_back(all[i]);
            ++clCounts[all[i]];
            --run;
            while (run >= 3) {
                const std::size_t k = std::min<std::size_t>(run, 6);
                cl.push_back(static_cast<std::uint16_t>(16 | (k - 3) << 5));
                ++clCounts[16];
                run -= k;
            }
        }
        for (; run > 0; --run) {
            cl.push_back(all[i]);
            ++clCounts[all[i]];
        }
        i = j;
    }
    std::uint8_t clLen[19] = {};
    BuildLengths(clCounts, 19, 7, clLen);
    std::uint16_t clCode[19] = {};
    BuildCodes(clLen, 19, clCode);
    constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nCl = 19;
    while (nCl > 4 && clLen[kOrder[nCl - 1]] == 0) --nCl;
    constexpr int kClExtra[3] = {2, 3, 7};

    // Its size against the same bytes stored.
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(nCl);
    for (const std::uint16_t s : cl) {
        const int sym = s & 31;
        bits += clLen[sym] + (sym >= 16 ? kClExtra[sym - 16] : 0);
    }
    // Each symbol as written: a literal's code, or a length's code, extra bits and the distance
    // code (one 0 bit).
    std::uint32_t symbolBits[kSymbols] = {};
    std::uint8_t symbolLength[kSymbols] = {};
    for (int v = 0; v < 256; ++v) {
        symbolBits[v] = litCode[v];
        symbolLength[v] = litLen[v];
    }
    for (int len = kMinRun; len <= kMaxRun; ++len) {
        const LengthCode& c = lengthCodes[len];
        symbolBits[256 + len] = litCode[c.symbol] | std::uint32_t{c.extra} << litLen[c.symbol];
        symbolLength[256 + len] = static_cast<std::uint8_t>(litLen[c.symbol] + c.extraBits + 1);
    }
    for (int i = 0; i < kSymbols; ++i) bits += std::uint64_t{b.uses[i]} * symbolLength[i];
    bits += litLen[kEndOfBlock];
    if (bits / 8 > b.bytes + 5 * (b.bytes / kStoredMax + 1))
        return WriteStored(w, data, b.bytes, final);

    w.Room(static_cast<std::size_t>(bits / 8));
    w.Put(final ? 0b101 : 0b100, 3);  // dynamic codes
    w.Put(static_cast<std::uint32_t>(nLit - 257), 5);
    w.Put(1, 5);
    w.Put(static_cast<std::uint32_t>(nCl - 4), 4);
    for (int i = 0; i < nCl; ++i) w.Put(clLen[kOrder[i]], 3);
    for (const std::uint16_t s : cl) {
        const int sym = s & 31;
        w.Put(clCode[sym], clLen[sym]);
        if (sym >= 16) w.Put(s >> 5, kClExtra[sym - 16]);
    }
    for (const std::uint16_t s : b.symbols) w.Put(symbolBits[s], symbolLength[s]);
    w.Put(litCode[kEndOfBlock], litLen[kEndOfBlock]);
}

}  // namespace

void DeflateRuns(const std::uint8_t* data, std::size_t n, bool last,
                 std::vector<std::uint8_t>& out) {
    BitWriter w(out);
    w.Room(0);
    Block b;
    b.symbols.reserve(kBlockSymbols);
    std::size_t start = 0, i = 0;
    while (i < n) {
        b.symbols.clear();
        std::fill(std::begin(b.uses), std::end(b.uses), 0);
        start = i;
        while (i < n && b.symbols.size() < kBlockSymbols) {
            const std::uint8_t v = data[i];
            std::size_t run = 0;
            if (i > 0 && v == data[i - 1]) {
                const std::size_t limit = std::min<std::size_t>(kMaxRun, n - i);
                while (run < limit && data[i + run] == v) ++run;
            }
            if (run >= kMinRun) {
                b.symbols.push_back(static_cast<std::uint16_t>(256 + run));
                ++b.uses[256 + run];
                i += run;
            } else {
                b.symbols.push_back(v);
                ++b.uses[v];
                ++i;
            }
        }
        b.bytes = i - start;
        WriteBlock(w, b, data + start, last && i == n);
    }
    if (last) {
        if (n == 0) w.Put(0b011, 10);  // final, fixed codes, end of block (seven 0 bits)
        w.Align();
    } else {
        w.Put(0, 3);  // an empty stored block ends the data on a byte
        w.Align();
        w.Put(0xFFFF0000u, 32);
    }
    w.Finish();
}

}  // namespace platform
