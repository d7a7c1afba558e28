/*
 * Gives the tests' failure messages readable forms of the project's values. Enumerations print by
 * name through PrintName, which indexes a table of names kept in the enumeration's order. A
 * static_assert ties each table's length to its last enumerator, so an enumerator added at the end
 * without a name stops the build. Records print their fields. Outcomes and statuses print their
 * code, then a quoted message only when there is one. The platform overloads sit in namespace
 * platform so that argument-dependent lookup finds them beside their types.
 */
#include "support/printers.h"

#include <cstddef>
#include <iterator>
#include <ostream>

#include "platform/binio.h"
#include "platform/codec/codec_status.h"
#include "platform/gdi_objects.h"
#include "platform/ui_services.h"
#include "processing/apply_mask_filter.h"
#include "processing/function_dispatch.h"
#include "processing/object_finder.h"
#include "processing/pixel_block.h"
#include "support/log_cases.h"

namespace {

// The names in the enumeration's order; a value beyond them prints as its number.
template <typename Enum, std::size_t n>
void PrintName(Enum value, const char* const (&names)[n], std::ostream* os) {
    const auto i = static_cast<std::size_t>(value);
    // A value outside the table, such as a cast number, prints as that number instead of reading
    // past the array.
    if (i < n)
        *os << names[i];
    else
        *os << static_cast<int>(value);
}

void PrintMessage(const std::string& message, std::ostream* os) {
    // Empty messages add nothing, so the leading space and quotes appear only with text.
    if (!message.empty()) *os << " \"" << message << '"';
}

constexpr const char* kFunctionStatusNames[] = {"kDone", "kNoFunction", "kRejected", "kNoMemory"};
constexpr const char* kMaskFilterResultNames[] = {"kDone", "kRefused", "kNoMemory"};
constexpr const char* kFindResultNames[] = {"kDone", "kListFull", "kNoMemory"};
constexpr const char* kStatusCodeNames[] = {
    "kOk",          "kIncomplete", "kCannotOpen", "kUnknownFormat", "kCorrupt",
    "kUnsupported", "kTooLarge",   "kNoMemory",   "kNoImage",       "kBadArgument",
    "kWriteFailed", "kNoLibrary",  "kFailed"};
// Each table needs one name for every value from 0 to the last enumerator: four names for
// FunctionStatus, whose last value kNoMemory is 3.
static_assert(std::size(kFunctionStatusNames) == std::size_t(FunctionStatus::kNoMemory) + 1);
static_assert(std::size(kMaskFilterResultNames) == std::size_t(MaskFilterResult::kNoMemory) + 1);
static_assert(std::size(kFindResultNames) == std::size_t(FindResult::kNoMemory) + 1);
static_assert(std::size(kStatusCodeNames) == std::size_t(platform::StatusCode::kFailed) + 1);

constexpr const char* kMsgIconNames[] = {"None", "Information", "Warning", "Error", "Question"};
static_assert(std::size(kMsgIconNames) == std::size_t(platform::MsgIcon::Question) + 1);

}  // namespace

void PrintTo(const FunctionParams& p, std::ostream* os) {
    *os << "{P1 " << p.p1i << " / " << p.p1d << ", P2 " << p.p2i << " / " << p.p2d << '}';
}

void PrintTo(const BoxSmoothingChoice& c, std::ostream* os) {
    *os << (c.box ? "box " : "running means ") << c.n;
}

// Printed half-open, so the second bound of each range is excluded.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << '[' << r.x1 << ", " << r.x2 << ") x [" << r.y1 << ", " << r.y2 << ')';
}

void PrintTo(const LogSquareCase& c, std::ostream* os) {
    *os << "levels " << c.levels << ": " << c.black << " black in " << c.lo << ".." << c.hi;
}

void PrintTo(const LogRandomCase& c, std::ostream* os) {
    *os << c.width << 'x' << c.height << " levels " << c.levels << (c.blobs ? " blobs" : " noise");
}

void PrintTo(FunctionStatus status, std::ostream* os) {
    PrintName(status, kFunctionStatusNames, os);
}

void PrintTo(const FunctionOutcome& outcome, std::ostream* os) {
    PrintTo(outcome.status, os);
    PrintMessage(outcome.message, os);
}

void PrintTo(MaskFilterResult result, std::ostream* os) {
    PrintName(result, kMaskFilterResultNames, os);
}

void PrintTo(FindResult result, std::ostream* os) {
    PrintName(result, kFindResultNames, os);
}

namespace platform {

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{left " << r.left << ", top " << r.top << ", right " << r.right << ", bottom "
        << r.bottom << '}';
}

void PrintTo(const Pen& pen, std::ostream* os) {
    *os << "{style " << static_cast<int>(pen.style) << ", width " << pen.width << ", colour 0x"
        << std::hex << pen.colour << std::dec << '}';
}

void PrintTo(const Brush& brush, std::ostream* os) {
    // A hollow brush prints no colour, whatever its colour field holds.
    if (brush.hollow)
        *os << "{hollow}";
    else
        *os << "{colour 0x" << std::hex << brush.colour << std::dec << '}';
}

void PrintTo(const Font& font, std::ostream* os) {
    *os << "{height " << font.height << ", weight " << font.weight << ", underline "
        << font.underline << ", escapement " << font.escapement << ", face \"" << font.face
        << "\"}";
}

void PrintTo(StatusCode code, std::ostream* os) {
    PrintName(code, kStatusCodeNames, os);
}

void PrintTo(const Status& status, std::ostream* os) {
    PrintTo(status.code, os);
    // The flag goes between the code and the message, as in kCannotOpen missing "text".
    if (status.missing) *os << " missing";
    PrintMessage(status.message, os);
}

void PrintTo(MsgIcon icon, std::ostream* os) {
    PrintName(icon, kMsgIconNames, os);
}

}  // namespace platform
