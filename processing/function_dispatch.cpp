#include "processing/function_dispatch.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>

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

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::int32_t ParseIntParam(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t v = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min(v * 10 + (text[i] - '0'), kLimit);
    if (negative) return static_cast<std::int32_t>(-v);
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, kLimit - 1));
}

double ParseDoubleParam(std::string_view text) {
    // The process locale may use a decimal comma; the toolbar's numbers always use ".".
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string s(text.substr(0, text.find('\0')));
    return c ? strtod_l(s.c_str(), nullptr, c) : std::strtod(s.c_str(), nullptr);
}

FunctionParams ParseFunctionParams(std::string_view p1, std::string_view p2) {
    return FunctionParams{ParseIntParam(p1), ParseIntParam(p2), ParseDoubleParam(p1),
                          ParseDoubleParam(p2)};
}

BoxSmoothingChoice ChooseBoxSmoothing(std::int32_t p1) {
    // The remainder keeps the sign of P1, so negative odd values give -1 and take the box.
    if (p1 % 2 != 0 && p1 <= 7) return BoxSmoothingChoice{true, p1};
    return BoxSmoothingChoice{false, p1 % 2 != 0 ? p1 - 1 : p1};
}

namespace {

// Checks.

const char* CheckSmoothingWidth(const CPicture0&, const FunctionParams& p) {
    const BoxSmoothingChoice c = ChooseBoxSmoothing(p.p1i);
    // A box needs n >= 1, running means n >= 2; below that there is no window to average.
    return c.n < (c.box ? 1 : 2) ? kSmoothingWidthText : nullptr;
}

const char* CheckMedianWindow(const CPicture0&, const FunctionParams& p) {
    return p.p1i < 1 ? kMedianWindowText : nullptr;
}

// A shift as large as the picture along a shifted axis leaves no pixel to compute.
template <int dxSign, int dySign>
const char* CheckShift(const CPicture0& pic, const FunctionParams& p) {
    const std::int64_t s = p.p2i < 0 ? -std::int64_t{p.p2i} : p.p2i;
    if ((dxSign != 0 && s >= pic.nWidth) || (dySign != 0 && s >= pic.nHeight))
        return kShiftTooLargeText;
    return nullptr;
}

// Routines.

bool RunThreshold(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    ThresholdPicture(pic, p.p1i, 1);
    return true;
}

bool RunBand(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    ThresholdBand(pic, p.p1i, p.p2i, 1);
    return true;
}

bool RunDifferentiate(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    const auto threshold = static_cast<float>(p.p1d);
    if (pic.nBpp == 8) DifferentiatePicture8(pic, threshold);
    if (pic.nBpp == 24) DifferentiatePicture24(pic, threshold);
    return true;
}

bool RunTurnClockwise(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    return RotatePicture90(pic, 1);
}

bool RunTurnCounterClockwise(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    return RotatePicture90(pic, 0);
}

bool RunBoxSmoothing(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    const BoxSmoothingChoice c = ChooseBoxSmoothing(p.p1i);
    if (c.box) return BoxSmooth(pic, c.n);
    return RowRunningMean(pic, c.n) && ColumnRunningMean(pic, c.n);
}

bool RunInvert(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    InvertPicture(pic);
    return true;
}

// The twins by CPicture0::nBpp; other bit counts change nothing.
template <typename F8, typename F24>
bool ByDepth(CPicture0& pic, F8 run8, F24 run24) {
    if (pic.nBpp == 8) return run8();
    if (pic.nBpp == 24) return run24();
    return true;
}

bool RunContour(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    double threshold = 0;  // the automatic threshold; the panel does not show it
    const auto t = static_cast<double>(p.p1i);
    return ByDepth(pic, [&] { return ContourOnRoi8(pic, threshold, t); },
                   [&] { return ContourOnRoi24(pic, threshold, t); });
}

bool RunRotate(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    return ByDepth(pic, [&] { return RotateImage8(pic, p.p1d); },
                   [&] { return RotateImage24(pic, p.p1d); });
}

bool RunRotateSmooth(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    return ByDepth(pic, [&] { return RotateImageSmooth8(pic, p.p1d); },
                   [&] { return RotateImageSmooth24(pic, p.p1d); });
}

bool RunMirrorY(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    MirrorY8(pic);
    MirrorY24(pic);
    return true;
}

bool RunMirrorX(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    MirrorX8(pic);
    MirrorX24(pic);
    return true;
}

template <int record>
const char* CheckMaskRecord(const CGlobalState& g, const CPicture0&, const FunctionParams&) {
    return MaskRecordRefusal(g, record);
}

template <int record>
bool RunMaskFilter(CGlobalState& g, CPicture0& pic, const FunctionParams&) {
    return ApplyMaskFilter(g, pic, record) != MaskFilterResult::kNoMemory;
}

bool RunMedian(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    return ByDepth(pic, [&] { return MedianFilter8(pic, p.p1i); },
                   [&] { return MedianFilter24(pic, p.p1i); });
}

bool RunRoberts(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    return ByDepth(pic, [&] { return RobertsFilter8(pic); }, [&] { return RobertsFilter24(pic); });
}

bool RunSobel(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    return ByDepth(pic, [&] { return SobelFilter8(pic); }, [&] { return SobelFilter24(pic); });
}

bool RunGradient(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    return ByDepth(pic, [&] { return Gradient5x5OnRoi8(pic); },
                   [&] { return Gradient5x5OnRoi24(pic); });
}

// The check has refused every |P2| as large as the picture, so the shift fits.
template <int dxSign, int dySign>
bool RunShift(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    return ShiftSubtract(pic, dxSign * p.p2i, dySign * p.p2i, 1.5f);
}

constexpr ProcessingFunction kFunctions[] = {
    {10, nullptr, RunThreshold},
    {11, nullptr, RunBand},
    {12, nullptr, RunDifferentiate},
    {13, nullptr, RunContour},
    {30, nullptr, RunRotate},
    {31, nullptr, RunRotateSmooth},
    {32, nullptr, RunTurnClockwise},
    {33, nullptr, RunTurnCounterClockwise},
    {34, nullptr, RunMirrorY},
    {35, nullptr, RunMirrorX},
    {65, CheckSmoothingWidth, RunBoxSmoothing},
    {70, nullptr, RunMaskFilter<0>, CheckMaskRecord<0>},
    {71, nullptr, RunMaskFilter<1>, CheckMaskRecord<1>},
    {72, nullptr, RunMaskFilter<2>, CheckMaskRecord<2>},
    {73, nullptr, RunMaskFilter<3>, CheckMaskRecord<3>},
    {74, nullptr, RunMaskFilter<4>, CheckMaskRecord<4>},
    {75, nullptr, RunMaskFilter<5>, CheckMaskRecord<5>},
    {76, nullptr, RunMaskFilter<6>, CheckMaskRecord<6>},
    {77, nullptr, RunMaskFilter<7>, CheckMaskRecord<7>},
    {90, CheckMedianWindow, RunMedian},
    {91, nullptr, RunRoberts},
    {92, nullptr, RunSobel},
    {93, nullptr, RunGradient},
    {94, nullptr, RunInvert},
    {110, CheckShift<1, 0>, RunShift<1, 0>},
    {111, CheckShift<1, 0>, RunShift<-1, 0>},
    {112, CheckShift<0, 1>, RunShift<0, 1>},
    {113, CheckShift<0, 1>, RunShift<0, -1>},
    {114, CheckShift<1, 1>, RunShift<1, 1>},
    {115, CheckShift<1, 1>, RunShift<1, -1>},
    {116, CheckShift<1, 1>, RunShift<-1, 1>},
    {117, CheckShift<1, 1>, RunShift<-1, -1>},
};

}  // namespace

std::span<const ProcessingFunction> ProcessingFunctions() {
    return kFunctions;
}

const ProcessingFunction* FindProcessingFunction(std::int32_t code) {
    for (const ProcessingFunction& f : kFunctions)
        if (f.code == code) return &f;
    return nullptr;
}

FunctionOutcome CheckFunction(const CPicture0& pic, std::int32_t code, const FunctionParams& p) {
    const ProcessingFunction* f = FindProcessingFunction(code);
    if (!f) return {FunctionStatus::kNoFunction, {}};
    if (!f->run) return {FunctionStatus::kNotAvailable, kNotAvailableText};
    if (f->check) {
        if (const char* refusal = f->check(pic, p)) return {FunctionStatus::kRejected, refusal};
    }
    return {};
}

FunctionOutcome CheckFunction(const CGlobalState& g, const CPicture0& pic, std::int32_t code,
                              const FunctionParams& p) {
    FunctionOutcome outcome = CheckFunction(pic, code, p);
    if (outcome.status != FunctionStatus::kDone) return outcome;
    const ProcessingFunction* f = FindProcessingFunction(code);
    if (f->checkState) {
        if (const char* refusal = f->checkState(g, pic, p))
            return {FunctionStatus::kRejected, refusal};
    }
    return outcome;
}

FunctionOutcome RunFunction(CGlobalState& g, CPicture0& pic, std::int32_t code,
                            const FunctionParams& p) {
    FunctionOutcome outcome = CheckFunction(g, pic, code, p);
    if (outcome.status != FunctionStatus::kDone) return outcome;
    if (!FindProcessingFunction(code)->run(g, pic, p))
        return {FunctionStatus::kNoMemory, kNoMemoryText};
    return outcome;
}
