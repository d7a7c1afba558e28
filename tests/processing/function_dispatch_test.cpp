// The processing panel's operations: parameter reading, the routine and arguments each code
// reaches, the choice of code 65, refusals, and the list itself.
#include "processing/function_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "picture/global_state.h"
#include "platform/messages.h"
#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/invert_picture.h"
#include "processing/rotate90.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"
#include "support/picture_maker.h"

namespace {

using testing_support::PixelBytes;

// Each text is read both as an integer and as a double from its leading number. Blanks before a
// sign are skipped, and reading stops at the first character that does not fit ("-7x" gives -7;
// "12e1" gives 12 and 120.0). Text with no number, or a sign followed by a space, gives 0. An
// integer beyond 32 bits is held at the nearest limit instead of wrapping.
TEST(FunctionParams, ReadAsAtoiAndAtofRead) {
    struct Case {
        const char* text;
        std::int32_t i;
        double d;
    } cases[] = {
        {"45.5", 45, 45.5},
        {"", 0, 0.0},
        {"  -7x", -7, -7.0},
        {"+3", 3, 3.0},
        {"abc", 0, 0.0},
        {"10.7", 10, 10.7},
        {"\t 12e1", 12, 120.0},
        {"- 5", 0, 0.0},
        {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0},
        {"-99999999999", std::numeric_limits<std::int32_t>::min(), -99999999999.0},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntParam(c.text), c.i) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(ParseDoubleParam(c.text), c.d) << '"' << c.text << '"';
    }
    // Both texts are read both ways, so "45.5" gives 45 and 45.5.
    const FunctionParams p = ParseFunctionParams("45.5", "-5");
    EXPECT_EQ(p.p1i, 45);
    EXPECT_EQ(p.p2i, -5);
    EXPECT_DOUBLE_EQ(p.p1d, 45.5);
    EXPECT_DOUBLE_EQ(p.p2d, -5.0);
}

// The flag is true only for the odd values -3 to 7. Even values keep their number with false, and
// the odd values 9 and 11 are lowered to 8 and 10 with false.
TEST(BoxSmoothingChoice, ChoosesByP1) {
    struct Case {
        int p1;
        BoxSmoothingChoice choice;
    } cases[] = {
        {-3, {true, -3}}, {-2, {false, -2}}, {-1, {true, -1}},  {0, {false, 0}},   {1, {true, 1}},
        {2, {false, 2}},  {3, {true, 3}},    {5, {true, 5}},    {7, {true, 7}},    {8, {false, 8}},
        {9, {false, 8}},  {10, {false, 10}}, {11, {false, 10}}, {-4, {false, -4}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseBoxSmoothing(c.p1), c.choice) << "P1 " << c.p1;
}

// A picture with gradients of about 10.3 (levels 7x + 2y) and a random part, a rectangle inside.
CPicture0 Sample(int bits) {
    // The first 18 columns hold 7x + 2y + c, at most 7*17 + 2*16 + 2 = 153, so no level wraps; the
    // last five hold a scattered pattern. The rectangle set runs from (2, 1) to (21, 15).
    CPicture0 pic = testing_support::MakePicture(bits, 23, 17);
    testing_support::Fill(pic, [](int x, int y, int c) {
        return x < 18 ? 7 * x + 2 * y + c : (x * 131 + y * 71 + c * 29) % 256;
    });
    testing_support::SetRect(pic, 2, 1, 21, 15);
    return pic;
}

TEST(RunFunction, SmoothingWidthBelowOneIsRefusedAndChangesNothing) {
    auto state = std::make_unique<CGlobalState>();
    // Zero, negative, empty and non-numeric P1 all read as a width below one. CheckFunction and
    // RunFunction both refuse code 65 with the smoothing-width message on 8 and 24 bits, and the
    // pixels stay as they were. -3 and -1 are refused here even though ChooseBoxSmoothing flags
    // them true.
    for (const char* p1 : {"0", "-3", "-4", "-1", "-2", "", "abc"}) {
        for (int bits : {8, 24}) {
            CPicture0 pic = Sample(bits);
            const auto before = PixelBytes(pic);
            const FunctionParams params = ParseFunctionParams(p1, "");
            EXPECT_EQ(CheckFunction(pic, 65, params).status, FunctionStatus::kRejected);
            const FunctionOutcome outcome = RunFunction(*state, pic, 65, params);
            EXPECT_EQ(outcome.status, FunctionStatus::kRejected) << "P1 " << p1;
            EXPECT_EQ(outcome.message, platform::msg::kSmoothingWidth);
            EXPECT_EQ(PixelBytes(pic), before) << "P1 " << p1;
        }
    }
    // Width 1 is a box of one pixel: it runs and leaves the picture as it was.
    CPicture0 pic = Sample(8);
    const auto before = PixelBytes(pic);
    EXPECT_EQ(RunFunction(*state, pic, 65, ParseFunctionParams("1", "")).status,
              FunctionStatus::kDone);
    EXPECT_EQ(PixelBytes(pic), before);
}

// Each listed function has an 8-bit and a 24-bit routine, and CheckFunction finds every listed
// code given P1 3 and P2 2, whatever it then decides about them.
TEST(RunFunction, EveryCodeOfTheTreeHasItsRoutine) {
    for (const ProcessingFunction& f : ProcessingFunctions()) {
        EXPECT_NE(f.run8, nullptr) << "code " << f.code;
        EXPECT_NE(f.run24, nullptr) << "code " << f.code;
        EXPECT_NE(CheckFunction(Sample(8), f.code, ParseFunctionParams("3", "2")).status,
                  FunctionStatus::kNoFunction)
            << "code " << f.code;
    }
}

// Codes beside the list's own, and 0 (the root and the groups).
std::set<std::int32_t> UnknownCodes() {
    // Starts with 0 and the two 32-bit limits, then adds each neighbour of a listed code that is
    // not itself listed; with 110 to 114 all listed, only 109 and 115 come from that run.
    std::set<std::int32_t> known, unknown = {0, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()};
    for (const ProcessingFunction& f : ProcessingFunctions()) known.insert(f.code);
    for (std::int32_t code : known)
        for (std::int32_t near : {code - 1, code + 1})
            if (!known.contains(near)) unknown.insert(near);
    return unknown;
}

TEST(RunFunction, RootGroupsAndUnknownCodesDoNothing) {
    auto state = std::make_unique<CGlobalState>();
    for (std::int32_t code : UnknownCodes()) {
        CPicture0 pic = Sample(24);
        const auto before = PixelBytes(pic);
        // Default parameters are enough: each such code returns kNoFunction with an empty message
        // and leaves every pixel untouched.
        const FunctionOutcome outcome = RunFunction(*state, pic, code, FunctionParams{});
        EXPECT_EQ(outcome.status, FunctionStatus::kNoFunction) << "code " << code;
        EXPECT_TRUE(outcome.message.empty());
        EXPECT_EQ(PixelBytes(pic), before);
    }
}

TEST(ProcessingFunctions, DeclareEachCodeOnceWithItsPlaceInTheTree) {
    std::set<std::int32_t> codes;
    for (const ProcessingFunction& f : ProcessingFunctions()) {
        EXPECT_NE(f.code, 0);
        EXPECT_TRUE(codes.insert(f.code).second) << f.code;
        // FindProcessingFunction must return the address of the entry in this same list, not a
        // copy.
        EXPECT_EQ(FindProcessingFunction(f.code), &f);
        ASSERT_NE(f.group, nullptr) << f.code;
        EXPECT_NE(std::string(f.label), "") << f.code;
        // Every group leads up to the root.
        const ProcessingGroup* g = f.group;
        // At most seven parent steps are allowed before the root, so a loop among the parents
        // fails the test instead of hanging it.
        for (int depth = 0; g->parent; g = g->parent) ASSERT_LT(++depth, 8) << f.code;
        EXPECT_EQ(g, &kProcessingRoot) << f.code;
    }
    EXPECT_FALSE(codes.empty());
}

TEST(ProcessingFunctions, ChecksRefuseParametersTheirRoutinesCannotUse) {
    const CPicture0 pic = testing_support::MakePicture(8, 20, 10);
    struct Case {
        int code;
        const char* p1;
        const char* p2;
        const char* refusal;
    } cases[] = {
        {90, "0", "", platform::msg::kMedianWindow},
        {90, "-3", "", platform::msg::kMedianWindow},
        {90, "1", "", nullptr},
        {110, "", "20", platform::msg::kShiftTooLarge},
        {110, "", "19", nullptr},
        {111, "", "-20", platform::msg::kShiftTooLarge},
        {112, "", "10", platform::msg::kShiftTooLarge},
        {112, "", "9", nullptr},
        {113, "", "0", nullptr},
        {114, "", "10", platform::msg::kShiftTooLarge},
        {117, "", "-2147483648", platform::msg::kShiftTooLarge},
    };
    // check returns null to accept, or else the refusal text; EXPECT_STREQ counts two nulls as
    // equal. On this 20 x 10 picture, code 110 refuses a P2 of 20 (the width) and takes 19, and
    // code 112 refuses 10 (the height) and takes 9. Code 90 refuses a P1 of 0 or below.
    for (const Case& c : cases) {
        const char* got =
            FindProcessingFunction(c.code)->check(pic, ParseFunctionParams(c.p1, c.p2));
        EXPECT_STREQ(got, c.refusal) << "code " << c.code << " P1 " << c.p1 << " P2 " << c.p2;
    }
}

}  // namespace
