#pragma once
// The processing panel's codes with the direct call each must make: one table, run through the
// operations table by the processing tests and through the panel by the application's tests.
// Each case names a neighbouring call that must give other pixels, so a code that reaches the
// wrong routine, or the right one with other arguments, shows.

#include <functional>
#include <string>
#include <vector>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "processing/apply_mask_filter.h"
#include "processing/box_smooth.h"
#include "processing/contour.h"
#include "processing/differentiate.h"
#include "processing/gradient_magnitude.h"
#include "processing/invert_picture.h"
#include "processing/median_filter.h"
#include "processing/mirror.h"
#include "processing/roberts_filter.h"
#include "processing/rotate90.h"
#include "processing/rotate_image.h"
#include "processing/rotate_smooth.h"
#include "processing/running_mean.h"
#include "processing/shift_subtract.h"
#include "processing/sobel_filter.h"
#include "processing/thresholds.h"

namespace testing_support {

struct FunctionRoute {
    int code;
    int bits;
    const char* p1;
    const char* p2;
    std::function<void(CGlobalState&, CPicture0&)> expected;  // the call the code must make
    std::function<void(CGlobalState&, CPicture0&)> other;     // a neighbouring call that differs

    std::string Trace() const {
        return "code " + std::to_string(code) + ", " + std::to_string(bits) + " bits, P1 \"" + p1 +
               "\", P2 \"" + p2 + "\"";
    }
};

// The level of the pictures the table is for: gradients of about 10.3 (7x + 2y) beside a
// scattered part, so that every width and threshold leaves its own trace.
inline int RouteSampleLevel(int x, int y, int c) {
    return (x < 18 ? 7 * x + 2 * y + c : (x * 131 + y * 71 + c * 29) % 256) & 255;
}

// For pictures of RouteSampleLevel, with the mask records 0..7 all different.
inline std::vector<FunctionRoute> FunctionRoutes() {
    using G = CGlobalState;
    using P = CPicture0;
    auto means = [](int n) {
        return [n](G&, P& p) { RowRunningMean(p, n), ColumnRunningMean(p, n); };
    };
    auto box = [](int n) { return [n](G&, P& p) { BoxSmooth(p, n); }; };
    auto mask = [](int record) { return [record](G& g, P& p) { ApplyMaskFilter(g, p, record); }; };
    auto shift = [](int dx, int dy) {
        return [dx, dy](G&, P& p) { ShiftSubtract(p, dx, dy, 1.5f); };
    };
    auto contour8 = [](double t) {
        return [t](G&, P& p) {
            double found = 0;
            ContourOnRoi8(p, found, t);
        };
    };
    auto contour24 = [](double t) {
        return [t](G&, P& p) {
            double found = 0;
            ContourOnRoi24(p, found, t);
        };
    };
    return {
        {10, 8, "45.5", "", [](G&, P& p) { ThresholdPicture(p, 45, 1); },
         [](G&, P& p) { ThresholdPicture(p, 46, 1); }},
        {10, 24, "100", "", [](G&, P& p) { ThresholdPicture(p, 100, 1); },
         [](G&, P& p) { ThresholdPicture(p, 101, 1); }},
        {11, 8, "50", "100", [](G&, P& p) { ThresholdBand(p, 50, 100, 1); },
         [](G&, P& p) { ThresholdBand(p, 50, 101, 1); }},
        {11, 24, "30", " 90", [](G&, P& p) { ThresholdBand(p, 30, 90, 1); },
         [](G&, P& p) { ThresholdBand(p, 31, 90, 1); }},
        {12, 8, "10.7", "", [](G&, P& p) { DifferentiatePicture8(p, 10.7f); },
         [](G&, P& p) { DifferentiatePicture8(p, 10.0f); }},
        {12, 24, "10.7", "", [](G&, P& p) { DifferentiatePicture24(p, 10.7f); },
         [](G&, P& p) { DifferentiatePicture24(p, 10.0f); }},
        {13, 8, "40.7", "", contour8(40.0), contour8(3.0)},
        {13, 24, "0", "", contour24(0.0), contour24(60.0)},
        {30, 8, "17.5", "", [](G&, P& p) { RotateImage8(p, 17.5); },
         [](G&, P& p) { RotateImage8(p, 17.0); }},
        {30, 24, "-33", "", [](G&, P& p) { RotateImage24(p, -33); },
         [](G&, P& p) { RotateImage24(p, 33); }},
        {31, 8, "17.5", "", [](G&, P& p) { RotateImageSmooth8(p, 17.5); },
         [](G&, P& p) { RotateImage8(p, 17.5); }},
        {31, 24, "40", "", [](G&, P& p) { RotateImageSmooth24(p, 40); },
         [](G&, P& p) { RotateImageSmooth24(p, 41); }},
        {32, 8, "", "", [](G&, P& p) { RotatePicture90(p, 1); },
         [](G&, P& p) { RotatePicture90(p, 0); }},
        {33, 24, "", "", [](G&, P& p) { RotatePicture90(p, 0); },
         [](G&, P& p) { RotatePicture90(p, 1); }},
        {34, 8, "", "", [](G&, P& p) { MirrorY8(p); }, [](G&, P& p) { MirrorX8(p); }},
        {35, 24, "", "", [](G&, P& p) { MirrorX24(p); }, [](G&, P& p) { MirrorY24(p); }},
        // Code 65: odd widths up to 7 take the box, every other width the running means, odd
        // ones made even.
        {65, 8, "2", "", means(2), box(3)},
        {65, 8, "3", "", box(3), means(2)},
        {65, 24, "7", "", box(7), means(6)},
        {65, 8, "8", "", means(8), box(7)},
        {65, 8, "9", "", means(8), box(9)},
        {65, 24, "10", "", means(10), means(8)},
        {65, 24, "11", "", means(10), box(11)},
        {70, 8, "", "", mask(0), mask(1)},
        {77, 24, "", "", mask(7), mask(6)},
        {90, 8, "5", "", [](G&, P& p) { MedianFilter8(p, 5); },
         [](G&, P& p) { MedianFilter8(p, 3); }},
        {90, 24, "3.9", "", [](G&, P& p) { MedianFilter24(p, 3); },
         [](G&, P& p) { MedianFilter24(p, 4); }},
        {91, 8, "", "", [](G&, P& p) { RobertsFilter8(p); }, [](G&, P& p) { SobelFilter8(p); }},
        {92, 24, "", "", [](G&, P& p) { SobelFilter24(p); }, [](G&, P& p) { RobertsFilter24(p); }},
        {93, 8, "", "", [](G&, P& p) { Gradient5x5OnRoi8(p); }, [](G&, P& p) { SobelFilter8(p); }},
        {94, 8, "", "", [](G&, P& p) { InvertPicture(p); }, [](G&, P&) {}},
        {94, 24, "", "", [](G&, P& p) { InvertPicture(p); }, [](G&, P&) {}},
        {110, 8, "", "-5", shift(-5, 0), shift(5, 0)},
        {111, 8, "", "-5", shift(5, 0), shift(-5, 0)},
        {112, 24, "", "2", shift(0, 2), shift(0, -2)},
        {113, 8, "", "2", shift(0, -2), shift(0, 2)},
        {114, 8, "", "3", shift(3, 3), shift(3, -3)},
        {115, 24, "", "3", shift(3, -3), shift(-3, -3)},
        {116, 8, "", "1", shift(-1, 1), shift(1, 1)},
        {117, 8, "", "1", shift(-1, -1), shift(-1, 1)},
    };
}

}  // namespace testing_support
