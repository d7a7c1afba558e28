// The processing panel's codes: each reaches its routine with its arguments, and parameters or
// mask records the routines cannot use are refused with a message before anything changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "picture/global_state.h"
#include "platform/messages.h"
#include "processing/apply_mask_filter.h"
#include "processing/contour.h"
#include "processing/function_dispatch.h"
#include "processing/gradient_magnitude.h"
#include "processing/median_filter.h"
#include "processing/mirror.h"
#include "processing/roberts_filter.h"
#include "processing/rotate_image.h"
#include "processing/rotate_smooth.h"
#include "processing/shift_subtract.h"
#include "processing/sobel_filter.h"
#include "support/function_routes.h"
#include "support/picture_maker.h"

namespace {

using testing_support::PixelBytes;

// 29 x 23 with a smooth ramp left of x = 20 and scattered levels to its right, each channel offset
// from the others, inside a rectangle that leaves a border on every side.
CPicture0 Sample(int bits) {
    CPicture0 pic = testing_support::MakePicture(bits, 29, 23);
    testing_support::Fill(pic, [](int x, int y, int c) {
        return x < 20 ? 9 * x + 4 * y + 30 * c : (x * 131 + y * 71 + c * 29) % 256;
    });
    testing_support::SetRect(pic, 2, 1, 27, 21);
    return pic;
}

// Records 0..7 hold distinct kernels, so that each code's record shows.
std::unique_ptr<CGlobalState> StateWithMasks() {
    // Record k gets divisor k + 1 and weight 5 at kernel entry k, 1 elsewhere; records from 8 on
    // stay as Allocate leaves them.
    auto g = std::make_unique<CGlobalState>();
    g->pMaskFilters.Allocate(kMaskFilterCount);
    for (int k = 0; k < 8; ++k) {
        MaskFilter& m = g->pMaskFilters[static_cast<std::size_t>(k)];
        m.fDivisor = static_cast<float>(k + 1);
        std::fill(std::begin(m.fKernel), std::end(m.fKernel), 1.0f);
        m.fKernel[k] = 5.0f;
    }
    return g;
}

// 23 x 17, filled by the routes' shared level function, with the rectangle x 2..20, y 1..14.
CPicture0 RouteSample(int bits) {
    CPicture0 pic = testing_support::MakePicture(bits, 23, 17);
    testing_support::Fill(pic, testing_support::RouteSampleLevel);
    testing_support::SetRect(pic, 2, 1, 21, 15);
    return pic;
}

TEST(FunctionCodes, EachCodeReachesItsRoutineWithItsArguments) {
    auto g = StateWithMasks();
    // Each route runs once through text parameters and RunFunction and once directly; a
    // neighbouring routine on a third copy must give other bytes, or agreement would prove
    // nothing.
    for (const testing_support::FunctionRoute& c : testing_support::FunctionRoutes()) {
        SCOPED_TRACE(c.Trace());
        CPicture0 viaTable = RouteSample(c.bits), direct = RouteSample(c.bits),
                  other = RouteSample(c.bits);
        const FunctionOutcome outcome =
            RunFunction(*g, viaTable, c.code, ParseFunctionParams(c.p1, c.p2));
        EXPECT_EQ(outcome.status, FunctionStatus::kDone);
        EXPECT_TRUE(outcome.message.empty());
        c.expected(*g, direct);
        c.other(*g, other);
        ASSERT_NE(PixelBytes(direct), PixelBytes(other)) << "the case cannot tell";
        EXPECT_EQ(viaTable.nWidth, direct.nWidth);
        EXPECT_EQ(viaTable.nHeight, direct.nHeight);
        // The table must keep the picture's size and give exactly the direct call's bytes.
        EXPECT_EQ(PixelBytes(viaTable), PixelBytes(direct));
    }
}

TEST(FilterCodes, UnusableMaskRecordsAreRefusedWithAMessage) {
    // One state never allocates the mask table, the other holds it with zero records; both must be
    // refused by the check and by the run, with different messages, before any byte changes.
    auto unloaded = std::make_unique<CGlobalState>();
    auto blank = std::make_unique<CGlobalState>();
    blank->pMaskFilters.Allocate(kMaskFilterCount);  // a missing file leaves every record zero
    for (int code = 70; code <= 77; ++code)
        for (const CGlobalState* g : {unloaded.get(), blank.get()}) {
            CPicture0 pic = Sample(8);
            const auto before = PixelBytes(pic);
            const FunctionOutcome check = CheckFunction(*g, pic, code, FunctionParams{});
            EXPECT_EQ(check.status, FunctionStatus::kRejected) << code;
            // RunFunction takes the state as non-const, hence the cast.
            const FunctionOutcome run =
                RunFunction(*const_cast<CGlobalState*>(g), pic, code, FunctionParams{});
            EXPECT_EQ(run.status, FunctionStatus::kRejected) << code;
            EXPECT_EQ(run.message, g == unloaded.get() ? platform::msg::kMaskTableMissing
                                                       : platform::msg::kMaskEmpty);
            EXPECT_EQ(PixelBytes(pic), before) << code;
        }
}

TEST(FilterCodes, MedianWindowsBelowOneAndOversizedShiftsAreRefused) {
    auto g = StateWithMasks();
    struct Case {
        int code;
        const char* p1;
        const char* p2;
        const char* refusal;
    } cases[] = {
        {90, "0", "", platform::msg::kMedianWindow},
        {90, "-7", "", platform::msg::kMedianWindow},
        {90, "-2147483648", "", platform::msg::kMedianWindow},
        {90, "", "", platform::msg::kMedianWindow},
        {110, "", "29", platform::msg::kShiftTooLarge},
        {111, "", "-29", platform::msg::kShiftTooLarge},
        {112, "", "23", platform::msg::kShiftTooLarge},
        {113, "", "99999999999", platform::msg::kShiftTooLarge},
        {115, "", "-2147483648", platform::msg::kShiftTooLarge},
        {116, "", "23", platform::msg::kShiftTooLarge},
        {117, "", "-2147483648", platform::msg::kShiftTooLarge},
    };
    // Window sizes of 0, negative, the smallest int or empty text, and shifts equal to the width
    // (29) or height (23) or beyond the int range, must each be refused with its message and no
    // byte changed.
    for (const Case& c : cases) {
        CPicture0 pic = Sample(24);
        const auto before = PixelBytes(pic);
        const FunctionOutcome outcome =
            RunFunction(*g, pic, c.code, ParseFunctionParams(c.p1, c.p2));
        EXPECT_EQ(outcome.status, FunctionStatus::kRejected) << c.code << " " << c.p1 << c.p2;
        EXPECT_EQ(outcome.message, c.refusal);
        EXPECT_EQ(PixelBytes(pic), before);
    }
    // Shifts just inside the picture run (and 28 columns of 29 leave a band of one).
    CPicture0 pic = Sample(8);
    EXPECT_EQ(RunFunction(*g, pic, 110, ParseFunctionParams("", "28")).status,
              FunctionStatus::kDone);
    EXPECT_EQ(RunFunction(*g, pic, 112, ParseFunctionParams("", "-22")).status,
              FunctionStatus::kDone);
    // Rotation angles of any text run; a turn by nothing leaves the picture as it was.
    for (const char* p1 : {"0", "", "360", "nan", "inf", "1e308"}) {
        CPicture0 p = Sample(8);
        const auto before = PixelBytes(p);
        // Code 31 runs on the output of code 30, so the check below covers both in turn.
        EXPECT_EQ(RunFunction(*g, p, 30, ParseFunctionParams(p1, "")).status, FunctionStatus::kDone)
            << p1;
        EXPECT_EQ(RunFunction(*g, p, 31, ParseFunctionParams(p1, "")).status, FunctionStatus::kDone)
            << p1;
        // 1e308 is the only angle here not required to leave the bytes; 0, 360, empty text, nan
        // and inf must.
        if (std::string(p1) != "1e308") {
            EXPECT_EQ(PixelBytes(p), before) << p1;
        }
    }
}

}  // namespace
