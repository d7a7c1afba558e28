#pragma once
// The processing panel's operations, each declared once: its code, its group and label in the
// panel's tree, the checks of P1 and P2, and its routine for 8-bit and for 24-bit pictures. The
// panel builds its tree from this list, in its order; CheckFunction and RunFunction
// (function_dispatch.h) check and run a code from it. An operation is its routine's own file
// and one row in processing_functions.cpp.

#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// P1 and P2 as the toolbar's edit fields give them: each read as an integer and as a double.
struct FunctionParams {
    std::int32_t p1i = 0, p2i = 0;
    double p1d = 0, p2d = 0;
};

// A group of the tree; the root has no parent. Labels are UTF-8.
struct ProcessingGroup {
    const char* label;
    const ProcessingGroup* parent;
};

inline constexpr ProcessingGroup kProcessingRoot{"Обработка и геометрические преобразования",
                                                 nullptr};
inline constexpr ProcessingGroup kBinaryProcessing{"Бинарная обработка", &kProcessingRoot};
inline constexpr ProcessingGroup kImageRotation{"Вращение изображения", &kProcessingRoot};
inline constexpr ProcessingGroup kLinearFilters{"Линейные фильтры", &kProcessingRoot};
inline constexpr ProcessingGroup kMaskFiltering{"Фильтрация по маске", &kLinearFilters};
inline constexpr ProcessingGroup kNonlinearFilters{"Нелинейные фильтры", &kProcessingRoot};
inline constexpr ProcessingGroup kShiftedSubtraction{"Вычитание смещенного изображения",
                                                     &kNonlinearFilters};

struct ProcessingFunction {
    // The refusal text for what the routine cannot use, else nullptr.
    using Check = const char* (*)(const CPicture0& pic, const FunctionParams& p);
    using StateCheck = const char* (*)(const CGlobalState& g, const CPicture0& pic,
                                       const FunctionParams& p);
    // False when the routine could not get its memory.
    using Routine = bool (*)(CGlobalState& g, CPicture0& pic, const FunctionParams& p);

    std::int32_t code;  // the tree item's code; 0 belongs to the root and the groups
    // The tree places the item last in its group; a group goes where its first item is.
    const ProcessingGroup* group;
    const char* label;  // UTF-8
    Routine run8;
    Routine run24;
    Check check = nullptr;  // P1 and P2
    // What the routine needs from the state block (the mask filters' table record).
    StateCheck checkState = nullptr;
    // For a routine that cannot fail and changes each byte in place: the same routine (8 and
    // 24 bits) writing the pixels as they were into `old` (n bytes, the pixel rows) in the pass
    // that changes them, so the panel's undo snapshot costs no pass of its own.
    using SavingRoutine = void (*)(CPicture0& pic, unsigned char* old, std::size_t n);
    SavingRoutine runSaving = nullptr;
};

// Every operation of the panel's tree, in tree order.
std::span<const ProcessingFunction> ProcessingFunctions();
const ProcessingFunction* FindProcessingFunction(std::int32_t code);
