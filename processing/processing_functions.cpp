/*
 * Fits every processing routine to the table's common Routine and Check signatures and lists the
 * operations in tree order. Each adapter reads P1 or P2 from FunctionParams in the form its
 * routine takes (integer, double or float) and turns the routine's outcome into a success flag, so
 * a routine with no result counts as success. The checks refuse parameters a routine cannot use,
 * and Shift relies on its check having already bounded the shift. ProcessingFunctions hands out
 * the table, and FindProcessingFunction searches it by code.
 */
#include "processing/processing_functions.h"

#include <type_traits>

#include "platform/messages.h"
#include "processing/apply_mask_filter.h"
#include "processing/box_smooth.h"
#include "processing/contour.h"
#include "processing/differentiate.h"
#include "processing/function_dispatch.h"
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

// Checks.

const char* CheckSmoothingWidth(const CPicture0&, const FunctionParams& p) {
    // This is the same choice BoxSmoothing makes, so the check and the routine agree on whether a
    // box or running means will run.
    const BoxSmoothingChoice c = ChooseBoxSmoothing(p.p1i);
    // A box needs n >= 1, running means n >= 2; below that there is no window to average.
    return c.n < (c.box ? 1 : 2) ? platform::msg::kSmoothingWidth : nullptr;
}

const char* CheckMedianWindow(const CPicture0&, const FunctionParams& p) {
    // A window below 1 is refused; any larger value reaches the median routine unchanged.
    return p.p1i < 1 ? platform::msg::kMedianWindow : nullptr;
}

// A shift as large as the picture along a shifted axis leaves no pixel to compute.
template <int dxSign, int dySign>
const char* CheckShift(const CPicture0& pic, const FunctionParams& p) {
    // |P2| is taken in 64 bits so that -2147483648 becomes 2147483648 instead of overflowing when
    // negated.
    const std::int64_t s = p.p2i < 0 ? -std::int64_t{p.p2i} : p.p2i;
    // An axis with sign 0 is neither shifted nor checked, so CheckShift<1, 0> ignores the height.
    // The west and south rows reuse the positive-sign checks because only the magnitude is
    // compared.
    if ((dxSign != 0 && s >= pic.nWidth) || (dySign != 0 && s >= pic.nHeight))
        return platform::msg::kShiftTooLarge;
    return nullptr;
}

template <int record>
const char* CheckMaskRecord(const CGlobalState& g, const CPicture0&, const FunctionParams&) {
    // The refusal depends on the mask-filter record in the state block that this row names, not on
    // P1 or P2.
    return MaskRecordRefusal(StatePart<FiltersFramesState>(g), record);
}

// The routines' own arguments from the panel's call. A routine that returns nothing cannot
// run out of memory.

template <typename Call>
bool Succeeded(Call call) {
    // if constexpr chooses the branch at compile time, so a void routine compiles with no result
    // to convert, and a bool routine's result is passed through.
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return true;
    } else {
        return call();
    }
}

template <auto routine>
bool Plain(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    // Plain passes only the picture; WithP1 also passes the integer form of P1.
    return Succeeded([&] { return routine(pic); });
}

template <auto routine>
bool WithP1(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    return Succeeded([&] { return routine(pic, p.p1i); });
}

// P1 read as a number with a fraction: an angle in degrees.
template <auto routine>
bool WithAngle(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    // This adapter bypasses Succeeded, so its routine must return something convertible to bool.
    return routine(pic, p.p1d);
}

template <auto routine>
bool Differentiate(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    // The double P1 is narrowed to float, and the adapter reports success whatever the routine
    // does.
    routine(pic, static_cast<float>(p.p1d));
    return true;
}

template <auto routine>
bool Contour(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    double threshold = 0;  // the automatic threshold; the panel does not show it
    // The integer P1 is passed as a double, and the routine's own result becomes the success flag.
    return routine(pic, threshold, static_cast<double>(p.p1i));
}

bool Threshold(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    // Threshold and Band take the integer P1 (and P2) and always report success.
    ThresholdPicture(pic, p.p1i, 1);
    return true;
}

bool Band(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    ThresholdBand(pic, p.p1i, p.p2i, 1);
    return true;
}

template <int direction>
bool Turn(CGlobalState&, CPicture0& pic, const FunctionParams&) {
    // The table pairs direction 1 with the clockwise label and 0 with the counter-clockwise one;
    // the value reaches RotatePicture90 as given.
    return RotatePicture90(pic, direction);
}

bool BoxSmoothing(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    const BoxSmoothingChoice c = ChooseBoxSmoothing(p.p1i);
    if (c.box) return BoxSmooth(pic, c.n);
    // The && short-circuits, so when the row pass fails the columns are left unaveraged and
    // failure is reported.
    return RowRunningMean(pic, c.n) && ColumnRunningMean(pic, c.n);
}

template <int record>
bool MaskFilter(CGlobalState& g, CPicture0& pic, const FunctionParams&) {
    // Only a memory failure counts as failure; any other MaskFilterResult, a refusal included,
    // reports success.
    return ApplyMaskFilter(StatePart<FiltersFramesState>(g), pic, record) !=
           MaskFilterResult::kNoMemory;
}

// The check has refused every |P2| as large as the picture, so the shift fits.
template <int dxSign, int dySign>
bool Shift(CGlobalState&, CPicture0& pic, const FunctionParams& p) {
    // The template signs set the direction: for code 111, Shift<-1, 0> with P2 = 5 gives dx = -5
    // and dy = 0.
    return ShiftSubtract(pic, dxSign * p.p2i, dySign * p.p2i, 1.5f);
}

// clang-format off
constexpr ProcessingFunction kFunctions[] = {
    // code, group, label,
    //     8-bit routine, 24-bit routine, check of P1 and P2, check of the state block
    {10, &kBinaryProcessing, "Превышение порога (P1)",
        Threshold, Threshold},
    {11, &kBinaryProcessing, "Превышение порога (два порога) (P1 P2)",
        Band, Band},
    {12, &kBinaryProcessing, "Дифференцирование (P1)",
        Differentiate<DifferentiatePicture8>, Differentiate<DifferentiatePicture24>},
    {13, &kBinaryProcessing, "Контур (P1)",
        Contour<ContourOnRoi8>, Contour<ContourOnRoi24>},
    {30, &kImageRotation, "Произвольное вращение изображения (P1)",
        WithAngle<RotateImage8>, WithAngle<RotateImage24>},
    {31, &kImageRotation, "Произвольное вращение изображения (оптимальное)(P1)",
        WithAngle<RotateImageSmooth8>, WithAngle<RotateImageSmooth24>},
    {32, &kImageRotation, "90 град. по часовой стрелке",
        Turn<1>, Turn<1>},
    {33, &kImageRotation, "90 град. против часовой стрелке",
        Turn<0>, Turn<0>},
    {34, &kImageRotation, "Зеркало Y",
        Plain<MirrorY8>, Plain<MirrorY24>},
    {35, &kImageRotation, "Зеркало X",
        Plain<MirrorX8>, Plain<MirrorX24>},
    {65, &kLinearFilters, "Усреднение (прямоугольник) (P1)",
        BoxSmoothing, BoxSmoothing, CheckSmoothingWidth},
    {70, &kMaskFiltering, "Шумоподавляющий фильтр 1",
        MaskFilter<0>, MaskFilter<0>, nullptr, CheckMaskRecord<0>},
    {71, &kMaskFiltering, "Шумоподавляющий фильтр 2",
        MaskFilter<1>, MaskFilter<1>, nullptr, CheckMaskRecord<1>},
    {72, &kMaskFiltering, "Высокочастотный фильтр 1",
        MaskFilter<2>, MaskFilter<2>, nullptr, CheckMaskRecord<2>},
    {73, &kMaskFiltering, "Высокочастотный фильтр 2",
        MaskFilter<3>, MaskFilter<3>, nullptr, CheckMaskRecord<3>},
    {74, &kMaskFiltering, "Высокочастотный фильтр 3",
        MaskFilter<4>, MaskFilter<4>, nullptr, CheckMaskRecord<4>},
    {75, &kMaskFiltering, "Север",
        MaskFilter<5>, MaskFilter<5>, nullptr, CheckMaskRecord<5>},
    {76, &kMaskFiltering, "Северо - восток",
        MaskFilter<6>, MaskFilter<6>, nullptr, CheckMaskRecord<6>},
    {77, &kMaskFiltering, "Восток",
        MaskFilter<7>, MaskFilter<7>, nullptr, CheckMaskRecord<7>},
    {90, &kNonlinearFilters, "Медианный фильтр (P1)",
        WithP1<MedianFilter8>, WithP1<MedianFilter24>, CheckMedianWindow},
    {91, &kNonlinearFilters, "Алгоритм Робертса",
        Plain<RobertsFilter8>, Plain<RobertsFilter24>},
    {92, &kNonlinearFilters, "Алгоритм Собела",
        Plain<SobelFilter8>, Plain<SobelFilter24>},
    {93, &kNonlinearFilters, "Градиент (матрица 5 х 5)",
        Plain<Gradient5x5OnRoi8>, Plain<Gradient5x5OnRoi24>},
    {94, &kNonlinearFilters, "Инверсия",
        Plain<InvertPicture>, Plain<InvertPicture>, nullptr, nullptr, InvertPictureSaving},
    {110, &kShiftedSubtraction, "Смещение по X (восток) (P2)",
        Shift<1, 0>, Shift<1, 0>, CheckShift<1, 0>},
    {111, &kShiftedSubtraction, "Смещение по -X (запад) (P2)",
        Shift<-1, 0>, Shift<-1, 0>, CheckShift<1, 0>},
    {112, &kShiftedSubtraction, "Смещение по Y (север) (P2)",
        Shift<0, 1>, Shift<0, 1>, CheckShift<0, 1>},
    {113, &kShiftedSubtraction, "Смещение по -Y (юг) (P2)",
        Shift<0, -1>, Shift<0, -1>, CheckShift<0, 1>},
    {114, &kShiftedSubtraction, "Смещение по X и Y (северо - восток) (P2)",
        Shift<1, 1>, Shift<1, 1>, CheckShift<1, 1>},
    {115, &kShiftedSubtraction, "Смещение по X и -Y (юго - восток) (P2)",
        Shift<1, -1>, Shift<1, -1>, CheckShift<1, 1>},
    {116, &kShiftedSubtraction, "Смещение по -X и Y (северо - запад) (P2)",
        Shift<-1, 1>, Shift<-1, 1>, CheckShift<1, 1>},
    {117, &kShiftedSubtraction, "Смещение по -X и -Y (юго - запад) (P2)",
        Shift<-1, -1>, Shift<-1, -1>, CheckShift<1, 1>},
};
// clang-format on

}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole run.
std::span<const ProcessingFunction> ProcessingFunctions() {
    return kFunctions;
}

const ProcessingFunction* FindProcessingFunction(std::int32_t code) {
    // The table's codes are distinct, so the first match is the only one; an unknown code gives
    // nullptr.
    for (const ProcessingFunction& f : kFunctions)
        if (f.code == code) return &f;
    return nullptr;
}
