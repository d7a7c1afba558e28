#pragma once
// Text conversions between the records' CP1251 bytes and the UTF-8 used by the UI and file system.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// CP1251 bytes -> UTF-8. Stops at the first zero byte.
std::string Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 -> CP1251. Characters CP1251 cannot hold become '?'; malformed UTF-8 bytes become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// The save commands' name rule: `extension` (its dot included, ".par") is appended unless the
// character of the UTF-8 path where the extension's dot would stand is a dot. Characters are
// counted, not bytes: "set" gives "set.par", "set.txt" and "файл.бмп" are kept.
std::string WithExtension(std::string path, std::string_view extension);

// Length of a zero-terminated text held in a fixed array (never reads past the array).
template <std::size_t N>
std::size_t FixedLength(const char (&field)[N]) {
    const void* zero = std::memchr(field, 0, N);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : N;
}

template <std::size_t N>
std::string_view FixedView(const char (&field)[N]) {
    return std::string_view(field, FixedLength(field));
}

// Copies at most N - 1 bytes into a fixed array, zero-fills the rest: always terminated.
template <std::size_t N>
void CopyFixed(char (&field)[N], std::string_view text) {
    static_assert(N > 0);
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

// The one byte that stands for no character in CP1251: it is shown as '?', so the program keeps
// no text holding it.
inline constexpr unsigned char kCp1251Unassigned = 0x98;

// What MendFixedText did to the texts of one file.
struct TextMends {
    int cut = 0;       // texts that filled their array without a terminating zero
    int replaced = 0;  // unassigned bytes made '?'
};

// Mends a text read from a file into a fixed array: one that fills the array without a
// terminating zero loses its last byte to one, and the unassigned byte becomes '?' wherever it
// stands in the text. Bytes after the terminating zero are left as they are.
template <std::size_t N>
void MendFixedText(char (&field)[N], TextMends& mends) {
    if (!std::memchr(field, 0, N)) {
        field[N - 1] = 0;
        ++mends.cut;
    }
    for (std::size_t i = 0; i < N && field[i] != 0; ++i) {
        if (static_cast<unsigned char>(field[i]) == kCp1251Unassigned) {
            field[i] = '?';
            ++mends.replaced;
        }
    }
}

// UTF-8 text stored as CP1251 into a fixed array, and back.
template <std::size_t N>
void SetFixedUtf8(char (&field)[N], std::string_view utf8) {
    CopyFixed(field, Utf8ToCp1251(utf8));
}

template <std::size_t N>
std::string FixedUtf8(const char (&field)[N]) {
    return Cp1251ToUtf8(FixedView(field));
}

}  // namespace platform
