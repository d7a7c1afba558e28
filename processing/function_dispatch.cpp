/*
 * Parses the panel's two parameter strings, picks the form of box smoothing, and checks and runs
 * processing routines found by their code. The state-aware CheckFunction builds on the
 * parameter-only one. RunFunction goes through that check before choosing run8 or run24 by the
 * picture's bit count. Both look the function up again, which cannot fail once the first check has
 * returned kDone.
 */
#include "processing/function_dispatch.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>

#include "platform/messages.h"

namespace {

// Space, tab, line feed, vertical tab, form feed and carriage return: the blanks that C's isspace
// knows in the C locale.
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
    // Holding v at 2^31 after every digit keeps v x 10 well inside 64 bits however many digits
    // follow; -2^31 then fits a negative result, while positive results are held at 2^31 - 1.
    // Example: "-99999999999" gives -2147483648 and "3000000000" gives 2147483647.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min(v * 10 + (text[i] - '0'), kLimit);
    if (negative) return static_cast<std::int32_t>(-v);
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, kLimit - 1));
}

double ParseDoubleParam(std::string_view text) {
    // The process locale may use a decimal comma; the toolbar's numbers always use ".".
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtod needs a terminated string, so the view is copied up to any embedded NUL.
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
    // Example: 9 gives {false, 8}, -4 gives {false, -4}, and 8 stays 8.
    return BoxSmoothingChoice{false, p1 % 2 != 0 ? p1 - 1 : p1};
}

FunctionOutcome CheckFunction(const CPicture0& pic, std::int32_t code, const FunctionParams& p) {
    const ProcessingFunction* f = FindProcessingFunction(code);
    if (!f) return {FunctionStatus::kNoFunction, {}};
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
    const ProcessingFunction* f = FindProcessingFunction(code);
    ProcessingFunction::Routine run = nullptr;
    if (pic.nBpp == 8) run = f->run8;
    if (pic.nBpp == 24) run = f->run24;
    // A null routine (no form for this bit count, or a bit count other than 8 or 24) leaves the
    // picture alone and still reports kDone; only a routine returning false counts as lack of
    // memory.
    if (run && !run(g, pic, p)) return {FunctionStatus::kNoMemory, platform::msg::kNoMemory};
    return outcome;
}
