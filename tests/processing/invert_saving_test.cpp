// The inversion that keeps the undo snapshot in the same pass: the same pixels as the plain
// per-byte inversion, and a snapshot equal to every byte before, whatever the size, the
// processing rectangle, the threads and the vector kernels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "platform/simd_dispatch.h"
#include "processing/function_run.h"
#include "processing/invert_picture.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;
using testing_support::SetRect;

struct Shape {
    int bits, width, height;
};

// Odd sizes below one thread band, and pictures large enough to be split into bands.
const Shape kShapes[] = {{8, 1, 1},    {24, 1, 1},     {8, 3, 2},      {24, 5, 7},    {8, 33, 17},
                         {24, 17, 33}, {8, 1023, 301}, {24, 701, 211}, {24, 512, 200}};

// Every byte random, row padding included.
CPicture0 RandomPicture(const Shape& s, std::uint32_t seed) {
    CPicture0 pic = MakePicture(s.bits, s.width, s.height);
    testing_support::Lcg lcg(seed);
    for (std::size_t i = 0; i < pic.pBits.size(); ++i)
        pic.pBits[i] = static_cast<unsigned char>(lcg.Next() >> 24);
    return pic;
}

// The plain inversion: 255 - v for every byte of the rectangle's pixels.
std::vector<unsigned char> PlainInverse(const CPicture0& pic) {
    std::vector<unsigned char> out(pic.pBits.data(), pic.pBits.data() + pic.pBits.size());
    const int bpp = pic.nBpp / 8;
    const std::int64_t stride = pic.Stride(pic.nBpp);
    for (int y = std::max(pic.nRoiY1, 0); y < std::min(pic.nRoiY2, pic.nHeight); ++y)
        for (int x = std::max(pic.nRoiX1, 0) * bpp; x < std::min(pic.nRoiX2, pic.nWidth) * bpp; ++x)
            out[y * stride + x] = static_cast<unsigned char>(255 - out[y * stride + x]);
    return out;
}

std::vector<unsigned char> Bytes(const CPicture0& pic) {
    return {pic.pBits.data(), pic.pBits.data() + pic.pBits.size()};
}

class InvertSaving : public testing::Test {
  protected:
    void TearDown() override {
        SetProcessingThreads(0);
        SetWideVectors(true);
    }
};

TEST_F(InvertSaving, EqualsThePlainInversionAndKeepsEveryByte) {
    std::uint32_t seed = 1;
    for (const Shape& s : kShapes)
        for (int rect = 0; rect < 3; ++rect) {
            CPicture0 input = RandomPicture(s, seed++);
            if (rect == 1)
                SetRect(input, s.width / 3, s.height / 4, s.width - s.width / 4,
                        s.height - s.height / 3);
            if (rect == 2) SetRect(input, 0, 0, 0, 0);  // an empty rectangle changes nothing
            const std::vector<unsigned char> before = Bytes(input);
            const std::vector<unsigned char> expected = PlainInverse(input);
            for (int threads : {1, 4})
                for (bool wide : {false, true}) {
                    SetProcessingThreads(threads);
                    SetWideVectors(wide);
                    CPicture0 pic = testing_support::ClonePicture(input);
                    std::vector<unsigned char> old(before.size(), 0xA5);
                    InvertPictureSaving(pic, old.data(), old.size());
                    const std::string what =
                        std::to_string(s.bits) + " bits " + std::to_string(s.width) + " x " +
                        std::to_string(s.height) + ", rectangle " + std::to_string(rect) +
                        ", threads " + std::to_string(threads) + (wide ? ", wide" : "");
                    ASSERT_EQ(Bytes(pic), expected) << what;
                    ASSERT_EQ(old, before) << what;
                }
        }
}

// The processing panel's run: the result as the plain inversion, an undo back to every byte
// before and a redo to the result.
TEST_F(InvertSaving, PanelRunUndoesAndRedoes) {
    constexpr std::int32_t kInversion = 94;
    auto g = std::make_unique<CGlobalState>();
    std::uint32_t seed = 100;
    for (const Shape& s : kShapes) {
        CPicture0 pic = RandomPicture(s, seed++);
        const std::vector<unsigned char> before = Bytes(pic);
        const std::vector<unsigned char> expected = PlainInverse(pic);
        const FunctionRun run = RunWithHistory(*g, pic, kInversion, FunctionParams{});
        ASSERT_EQ(run.outcome.status, FunctionStatus::kDone);
        EXPECT_TRUE(run.changed);
        ASSERT_EQ(Bytes(pic), expected) << s.width << " x " << s.height;
        ASSERT_TRUE(PopUndo(pic));
        ASSERT_EQ(Bytes(pic), before) << s.width << " x " << s.height;
        ASSERT_TRUE(PopRedo(pic));
        ASSERT_EQ(Bytes(pic), expected) << s.width << " x " << s.height;
    }
}

}  // namespace
