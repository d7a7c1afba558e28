#pragma once
// Small path and text routines.

#include <cstdint>
#include <string>
#include <string_view>

// The path without its last component: cut at the last '/' (the whole path when there is none).
std::string GetDirectoryPart(std::string_view path);

// The part of a path after its last '/' (the whole text when there is none).
std::string GetFileNamePart(std::string_view path);

// Each byte widened to one 16-bit unit of the same value (no code-page conversion).
std::u16string AsciiToUtf16(std::string_view text);

constexpr int kSplitMaxWords = 10;
constexpr int kSplitWordSize = 32;

// A text split at a separator: at most ten words of at most 31 bytes each (longer words are cut,
// words past the tenth dropped). A text without the separator is one word.
struct SplitWords {
    std::int32_t nWords = 0;
    char words[kSplitMaxWords][kSplitWordSize] = {};
};

SplitWords SplitBySpace(std::string_view text);
SplitWords SplitByDash(std::string_view text);
SplitWords SplitByDot(std::string_view text);
SplitWords SplitByComma(std::string_view text);
SplitWords SplitByTab(std::string_view text);
