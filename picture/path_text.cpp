/*
 * Cuts paths at their last '/' and splits texts at one separator into the fixed SplitWords table.
 * The five public splitters differ only in the separator they pass to SplitBy.
 */
#include "picture/path_text.h"

#include "platform/text.h"

std::string GetDirectoryPart(std::string_view path) {
    // "a/b/c" gives "a/b" here and "c" in GetFileNamePart; "a/" gives "a" and an empty name.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

std::string GetFileNamePart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::u16string AsciiToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // Going through unsigned char keeps bytes 0x80..0xFF as 128..255 instead of sign-extending
    // them.
    for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

namespace {

SplitWords SplitBy(std::string_view text, char separator) {
    SplitWords out;
    std::size_t start = 0;
    // Empty text yields one empty word, and adjacent separators yield empty words: "a,,b" gives
    // "a", "", "b". Words past the tenth are dropped.
    while (out.nWords < kSplitMaxWords) {
        const std::size_t end = text.find(separator, start);
        const std::string_view word = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        platform::CopyFixed(out.words[out.nWords], word);
        ++out.nWords;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

SplitWords SplitBySpace(std::string_view text) {
    return SplitBy(text, ' ');
}
SplitWords SplitByDash(std::string_view text) {
    return SplitBy(text, '-');
}
SplitWords SplitByDot(std::string_view text) {
    return SplitBy(text, '.');
}
SplitWords SplitByComma(std::string_view text) {
    return SplitBy(text, ',');
}
SplitWords SplitByTab(std::string_view text) {
    return SplitBy(text, '\t');
}
