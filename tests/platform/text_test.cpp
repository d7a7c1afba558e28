/*
 * Checks the text helpers: UTF-8 to code page 1251 and back round-trips one byte per character and
 * turns what cannot map into question marks, while fixed char arrays are copied truncated,
 * terminated and zero-filled, and viewed without reading past their end.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, RoundTripsRussianAndSymbols) {
    const std::string utf8 = "Отсутствует файл маски ёЁ №1 «мкм» µ";
    const std::string cp = platform::Utf8ToCp1251(utf8);
    // 36 characters in the UTF-8 text, including №, « » and µ, each must map to a single byte.
    EXPECT_EQ(cp.size(), 36u);                           // one byte per character
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xCE);  // О
    EXPECT_EQ(platform::Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(platform::Utf8ToCp1251("a\xE4\xB8\xAD"
                                     "b"),
              "a?b");                                                   // a CJK character
    EXPECT_EQ(platform::Utf8ToCp1251("a\xC3"), "a?");                   // truncated sequence
    EXPECT_EQ(platform::Cp1251ToUtf8(std::string("\x98", 1)), "?");     // unassigned byte
    // The string's size says five, but conversion ends at the first zero byte.
    EXPECT_EQ(platform::Cp1251ToUtf8(std::string("ab\0cd", 5)), "ab");  // stops at zero
}

TEST(FixedArrays, CopyIsAlwaysTerminatedAndZeroFilled) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    // Ten characters into eight bytes: seven are kept and the last byte is the terminator.
    platform::CopyFixed(field, "0123456789");
    EXPECT_STREQ(field, "0123456");
    // The shorter copy must zero every byte left over from the earlier one.
    platform::CopyFixed(field, "ab");
    EXPECT_EQ(std::string(field, 8), std::string("ab\0\0\0\0\0\0", 8));
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(platform::FixedView(full), "abcd");  // unterminated: never reads past the array
}

}  // namespace
