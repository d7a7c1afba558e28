#include "processing/function_dispatch.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/invert_picture.h"
#include "processing/rotate90.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

constexpr ProcessingFunction kFunctions[] = {
    {10, nullptr, RunThreshold},
    {11, nullptr, RunBand},
    {12, nullptr, RunDifferentiate},
    {13, nullptr, nullptr},  // contour
    {30, nullptr, nullptr},  // rotation by any angle
    {31, nullptr, nullptr},  // smooth rotation by any angle
    {32, nullptr, RunTurnClockwise},
    {33, nullptr, RunTurnCounterClockwise},
    {34, nullptr, nullptr},  // mirror Y
    {35, nullptr, nullptr},  // mirror X
    {65, CheckSmoothingWidth, RunBoxSmoothing},
    {70, nullptr, nullptr},  // mask filters 70..77
    {71, nullptr, nullptr},
    {72, nullptr, nullptr},
    {73, nullptr, nullptr},
    {74, nullptr, nullptr},
    {75, nullptr, nullptr},
    {76, nullptr, nullptr},
    {77, nullptr, nullptr},
    {90, CheckMedianWindow, nullptr},  // median
    {91, nullptr, nullptr},            // Roberts
    {92, nullptr, nullptr},            // Sobel
    {93, nullptr, nullptr},            // 5 x 5 gradient
    {94, nullptr, RunInvert},
    {110, CheckShift<1, 0>, nullptr},  // shifted-image subtraction 110..117
    {111, CheckShift<1, 0>, nullptr},
    {112, CheckShift<0, 1>, nullptr},
    {113, CheckShift<0, 1>, nullptr},
    {114, CheckShift<1, 1>, nullptr},
    {115, CheckShift<1, 1>, nullptr},
    {116, CheckShift<1, 1>, nullptr},
    {117, CheckShift<1, 1>, nullptr},
};

}  // namespace

std::span<const ProcessingFunction> ProcessingFunctions() { return kFunctions; }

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

FunctionOutcome RunFunction(CGlobalState& g, CPicture0& pic, std::int32_t code,
                            const FunctionParams& p) {
    FunctionOutcome outcome = CheckFunction(pic, code, p);
    if (outcome.status != FunctionStatus::kDone) return outcome;
    if (!FindProcessingFunction(code)->run(g, pic, p))
        return {FunctionStatus::kNoMemory, kNoMemoryText};
    return outcome;
}
