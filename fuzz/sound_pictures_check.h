#pragma once
// What every picture-decoding fuzz target checks after each input: a sound small file of every
// format (tests/support's SoundPictures) still decodes, through the road the target runs, to the
// very picture it decoded to when the process started. A decoder that carries state from one
// input to the next (a library handle left failed) would otherwise hide every later input of its
// format from the fuzzer; here it is a finding, on the input that left the state behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codec/codec_session.h"
#include "tests/support/damaged_pictures.h"

namespace fuzz {

// A decoded picture as bytes: width, height, bits, its rows and (8 bits) its colour table; empty
// when the road refused the file.
using DecodedPicture = std::vector<std::uint8_t>;

inline DecodedPicture DecodedBytes(std::int32_t width, std::int32_t height, std::int32_t bits,
                                   const std::uint8_t* rows, std::size_t rowBytes,
                                   const platform::RgbQuad* table) {
    DecodedPicture out;
    for (const std::int32_t v : {width, height, bits})
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    out.insert(out.end(), rows, rows + rowBytes);
    if (bits == 8 && table) {
        const auto* colours = reinterpret_cast<const std::uint8_t*>(table);
        out.insert(out.end(), colours, colours + 256 * sizeof(platform::RgbQuad));
    }
    return out;
}

// The codec layer's decode of a file's bytes, as the document drives it.
inline DecodedPicture CodecDecode(const std::vector<std::uint8_t>& bytes) {
    platform::CodecSession session;
    if (!session.LoadBytes(bytes).Ok()) return {};
    const platform::ImageInfo& info = session.Info();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(info.PixelBytes()));
    if (!session.Pixels(rows.data(), rows.size(), info.width, info.height).Ok()) return {};
    return DecodedBytes(info.width, info.height, info.bits, rows.data(), rows.size(), info.palette);
}

class SoundPicturesCheck {
  public:
    // Decodes every sound file (named with its format's extension) through `road`, which must
    // take each one whose name `takes` accepts; the others are left out.
    explicit SoundPicturesCheck(
        std::function<DecodedPicture(const testing_support::DamagedPicture&)> road,
        const std::function<bool(const std::string&)>& takes =
            [](const std::string&) { return true; })
        : road_(std::move(road)) {
        for (testing_support::DamagedPicture& p : testing_support::SoundPictures()) {
            if (!takes(p.name)) continue;
            DecodedPicture first = road_(p);
            if (first.empty()) Fail("does not decode", p.name);
            sounds_.emplace_back(std::move(p), std::move(first));
        }
    }

    // After an input: every sound file decodes as it did first, or the process aborts.
    void operator()() const {
        for (const auto& [picture, first] : sounds_)
            if (road_(picture) != first) Fail("no longer decodes as it did", picture.name);
    }

  private:
    [[noreturn]] static void Fail(const char* what, const std::string& name) {
        std::fprintf(stderr, "sound picture %s %s\n", name.c_str(), what);
        std::abort();
    }

    std::function<DecodedPicture(const testing_support::DamagedPicture&)> road_;
    std::vector<std::pair<testing_support::DamagedPicture, DecodedPicture>> sounds_;
};

}  // namespace fuzz
