// The JPEG decode that reads its file a piece at a time gives what TurboJPEG's one-pass decode of
// the whole file in memory gives: the same rows and the same word on what is wrong, for every
// coding and sampling, files larger than a piece, segments that span pieces or run past the end,
// and cut files.
#include "platform/codec/jpeg_stream.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Coding {
    const char* name;
    int width, height;
    bool grey;
    int subsampling;
    int flags;  // TJFLAG_PROGRESSIVE or 0
};

// Noise over gradients: the coded data of a 2000 x 1500 picture spans several pieces of 1 MB.
Bytes Encode(const Coding& c) {
    const int channels = c.grey ? 1 : 3;
    Bytes src(static_cast<std::size_t>(c.width) * c.height * channels);
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < src.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        src[i] = static_cast<std::uint8_t>(i / 97 + (seed >> 26));
    }
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(h, src.data(), c.width, 0, c.height, c.grey ? TJPF_GRAY : TJPF_BGR, &jpeg, &size,
                c.subsampling, 97, c.flags);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}

// count APP segments of n bytes each after the start marker (claimed: the length they say they
// have, n when 0).
Bytes WithAppSegments(const Bytes& file, int count, std::size_t n, std::size_t claimed = 0) {
    Bytes out(file.begin(), file.begin() + 2);
    const std::size_t length = (claimed ? claimed : n) + 2;
    for (int k = 0; k < count; ++k) {
        out.push_back(0xFF);
        out.push_back(0xE5);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(i * 7 + k));
    }
    out.insert(out.end(), file.begin() + 2, file.end());
    return out;
}

struct Decoded {
    Bytes rows;
    int outcome = 0;  // 0 whole, 1 a warning, 2 an error
};

// TurboJPEG's decode of the whole file, bottom-up rows as the layer lays them out.
Decoded WholeFile(const Bytes& file, int width, int height, int format) {
    Decoded d;
    const std::int64_t stride = platform::DibStride(format == TJPF_GRAY ? 8 : 24, width);
    d.rows.assign(static_cast<std::size_t>(stride * height), 0x33);
    tjhandle h = tjInitDecompress();
    const int rc = tjDecompress2(h, file.data(), static_cast<unsigned long>(file.size()),
                                 d.rows.data(), width, static_cast<int>(stride), height, format,
                                 TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS);
    d.outcome = rc == 0 ? 0 : tjGetErrorCode(h) == TJERR_WARNING ? 1 : 2;
    tjDestroy(h);
    return d;
}

Decoded Pieces(const Bytes& file, int width, int height, int format) {
    Decoded d;
    const std::int64_t stride = platform::DibStride(format == TJPF_GRAY ? 8 : 24, width);
    d.rows.assign(static_cast<std::size_t>(stride * height), 0x33);
    platform::MemorySource source(file);
    platform::JpegPass pass;
    pass.pixelFormat = format;
    pass.rows = d.rows.data();
    pass.stride = stride;
    pass.width = width;
    pass.height = height;
    const platform::JpegPassResult r = platform::DecodeJpegPass(source, pass);
    d.outcome = r.ok ? 0 : r.warning ? 1 : 2;
    return d;
}

TEST(JpegStream, DecodesAsTheWholeFileDecodes) {
    const Coding codings[] = {
        {"4:4:4", 2000, 1500, false, TJSAMP_444, 0},
        {"4:2:0 odd", 1999, 1501, false, TJSAMP_420, 0},
        {"4:2:2", 641, 479, false, TJSAMP_422, 0},
        {"grey", 1001, 3, true, TJSAMP_GRAY, 0},
        {"progressive", 1500, 1000, false, TJSAMP_420, TJFLAG_PROGRESSIVE},
        {"one pixel", 1, 1, false, TJSAMP_444, 0},
    };
    for (const Coding& c : codings) {
        const Bytes file = Encode(c);
        ASSERT_FALSE(file.empty());
        struct Variant {
            const char* name;
            Bytes file;
        };
        const Variant variants[] = {
            {"whole", file},
            {"cut",
             Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 3 / 5))},
            {"bytes after the end",
             [&] {
                 Bytes f = file;
                 f.insert(f.end(), 3000, 0x5A);
                 return f;
             }()},
            // 1.1 MB of segments: one of them spans the end of the first piece.
            {"segments over pieces", WithAppSegments(file, 17, 65000)},
            {"segment past the end", WithAppSegments(file, 1, 10, 60000)},
        };
        for (const Variant& v : variants) {
            for (int format : {TJPF_BGR, TJPF_GRAY}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << v.name << ", format " << format);
                const Decoded expected = WholeFile(v.file, c.width, c.height, format);
                const Decoded got = Pieces(v.file, c.width, c.height, format);
                EXPECT_EQ(got.outcome, expected.outcome);
                EXPECT_TRUE(got.rows == expected.rows);
            }
        }
    }
}

// An eighth of the size, stopping at the first warning: the read-through of dense arithmetic
// files takes this form.
TEST(JpegStream, ScaledDecodeStopsAtTheFirstWarning) {
    const Bytes file = Encode({"4:2:0", 1600, 1200, false, TJSAMP_420, 0});
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "whole");
        const Bytes f(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut ? file.size() / 2
                                                                                   : file.size()));
        Bytes small(200 * 150, 0);
        platform::MemorySource source(f);
        platform::JpegPass pass;
        pass.pixelFormat = TJPF_GRAY;
        pass.scaleDenom = 8;
        pass.stopOnWarning = true;
        pass.rows = small.data();
        pass.stride = 200;
        pass.width = 200;
        pass.height = 150;
        Bytes expected(small.size(), 0);
        tjhandle h = tjInitDecompress();
        const int rc = tjDecompress2(h, f.data(), static_cast<unsigned long>(f.size()),
                                     expected.data(), 200, 200, 150, TJPF_GRAY,
                                     TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS);
        tjDestroy(h);
        const platform::JpegPassResult r = platform::DecodeJpegPass(source, pass);
        EXPECT_EQ(r.ok, rc == 0);
        EXPECT_EQ(r.ok, !cut);
        if (!cut) EXPECT_TRUE(small == expected);
    }
}

// The head is every byte up to the end of the first scan header: what the header reader and the
// strip decoder read.
TEST(JpegStream, HeadEndsWithTheFirstScanHeader) {
    const Bytes file = WithAppSegments(Encode({"4:4:4", 64, 48, false, TJSAMP_444, 0}), 3, 65533);
    Bytes head;
    platform::MemorySource source(file);
    ASSERT_TRUE(platform::ReadJpegHead(source, head));
    ASSERT_GE(head.size(), 14u);
    ASSERT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    // The scan header is last: its marker stands its length before the end.
    std::size_t sos = 0;
    for (std::size_t i = 2; i + 3 < head.size(); ++i)
        if (head[i] == 0xFF && head[i + 1] == 0xDA) sos = i;
    ASSERT_GT(sos, 0u);
    EXPECT_EQ(sos + 2 + ((std::size_t{head[sos + 2]} << 8) | head[sos + 3]), head.size());
}

}  // namespace
