/*
 * Converts CP1251 bytes to and from UTF-8 by way of code points: ToUnicode and FromUnicode map
 * single bytes, by arithmetic for 0xC0..0xFF and through kHigh for 0x80..0xBF, and AppendUtf8
 * encodes the result. Anything without a counterpart becomes '?'.
 */
#include "platform/text.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Unicode code points of CP1251 bytes 0x80..0xBF; 0xC0..0xFF map to U+0410..U+044F. 0 = unassigned.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Bytes 0xC0..0xFF map to consecutive code points, so 0xC0 gives U+0410 and 0xFF gives U+044F; a
// byte unassigned in kHigh gives 0.
char32_t ToUnicode(unsigned char c) {
    if (c < 0x80) return c;
    if (c >= 0xC0) return 0x0410 + (c - 0xC0);
    return kHigh[c - 0x80];
}

// Inverse of ToUnicode, returning -1 when CP1251 has no such character; U+0430 gives 0xC0 + 0x20 =
// 0xE0.
int FromUnicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u >= 0x0410 && u <= 0x044F) return static_cast<int>(0xC0 + (u - 0x0410));
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == u) return static_cast<int>(0x80 + i);
    return -1;
}

// Writes one to four bytes by range; U+0410 gives 0xC0|(0x410>>6) = 0xD0, then 0x80|(0x410&0x3F) =
// 0x90.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char ch : cp1251) {
        const auto c = static_cast<unsigned char>(ch);
        // Input ends at its first NUL byte; a byte that ToUnicode leaves unassigned is written as
        // '?'.
        if (c == 0) break;
        const char32_t u = ToUnicode(c);
        AppendUtf8(out, u ? u : U'?');
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t u = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            u = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            len = 4;
        }
        bool valid = len != 0 && i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            u = (u << 6) | (cc & 0x3F);
        }
        // An unknown lead byte, a sequence running past the end or a bad continuation byte gives
        // one '?' and advances one byte.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        // For example, Я is D0 AF, so u = (0x10 << 6) | 0x2F = 0x42F, which FromUnicode turns into
        // 0xDF.
        const int b = FromUnicode(u);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len;
    }
    return out;
}

std::string WithExtension(std::string path, std::string_view extension) {
    // Walk back over as many characters as the extension has; continuation bytes of a UTF-8
    // sequence belong to the character they follow.
    std::size_t pos = path.size();
    for (std::size_t chars = 0; chars < extension.size(); ++chars) {
        // The path has fewer characters than the extension, so it cannot already end with it.
        if (pos == 0) return path + std::string(extension);
        --pos;
        while (pos > 0 && (static_cast<unsigned char>(path[pos]) & 0xC0) == 0x80) --pos;
    }
    // A dot where the extension would begin keeps the path: "photo.bmp" with ".bmp" stays as it
    // is, while "photo" lands on 'h' and gets ".bmp" appended.
    if (path[pos] != '.') path += extension;
    return path;
}

}  // namespace platform
