#pragma once
// What a fuzz target checks after each input: a few sound seeds still give, through the target's
// own road, the very output they gave when the process started. A reader that carries state from
// one input to the next (a library handle, converter or decoder kept after a failed call) would
// otherwise hide every later input from the fuzzer; here it is a finding, on the input that left
// the state behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class SoundSeedsCheck {
  public:
    // What the road made of an input, as bytes; empty when it refused the input.
    using Road = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)>;

    // Runs every seed (a file of fuzz/corpus, by its path there) through `road`, which must take
    // each of them.
    SoundSeedsCheck(Road road, std::initializer_list<const char*> seeds) : road_(std::move(road)) {
        for (const char* seed : seeds) {
            std::ifstream f(std::string(VARNEL_FUZZ_CORPUS "/") + seed, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                            std::istreambuf_iterator<char>());
            if (bytes.empty()) Fail("cannot be read", seed);
            std::vector<std::uint8_t> first = road_(bytes);
            if (first.empty()) Fail("is refused", seed);
            sounds_.push_back({seed, std::move(bytes), std::move(first)});
        }
    }

    // After an input: every sound seed gives what it gave first, or the process aborts.
    void operator()() const {
        for (const Sound& s : sounds_)
            if (road_(s.bytes) != s.first) Fail("no longer gives what it gave first", s.name);
    }

  private:
    struct Sound {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> first;
    };

    [[noreturn]] static void Fail(const char* what, const char* name) {
        std::fprintf(stderr, "sound seed %s %s\n", name, what);
        std::abort();
    }

    Road road_;
    std::vector<Sound> sounds_;
};

// Appends a number as 8 little-endian bytes, for a road's output.
inline void AppendNumber(std::vector<std::uint8_t>& out, std::int64_t v) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

}  // namespace fuzz
