/*
 * Tests the locale-independent number helpers. AtoiC reads a leading integer, skipping whitespace
 * and saturating at the int limits. AtofC reads a leading number with a point as the decimal mark.
 * FormatC formats with printf rules but always writes a point.
 */
#include "platform/c_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>

TEST(CNumber, AtoiReadsTheLeadingInteger) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"4", 4},
        {"  -17abc", -17},
        {"+8", 8},
        {"", 0},
        {"x1", 0},
        {"\t\n 3", 3},
        {"- 3", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"12.9", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::AtoiC(c.text), c.value) << c.text;
}

TEST(CNumber, AtofReadsTheLeadingNumberWithAPointWhateverTheLocale) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"2.5", 2.5}, {" -0.125x", -0.125}, {"1e3", 1000.0}, {"3,5", 3.0},
        {"", 0.0},    {"abc", 0.0},         {".5", 0.5},     {"+7.", 7.0},
    };
    // A locale with a decimal comma, when the system has one, must not change the result.
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(platform::AtofC(c.text), c.value) << c.text;
    // An exponent too large for a double gives infinity, not 0.
    EXPECT_TRUE(std::isinf(platform::AtofC("1e999")));
    std::setlocale(LC_NUMERIC, "C");
}

TEST(CNumber, FormatCWritesAPointWhateverTheLocale) {
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    EXPECT_EQ(platform::FormatC("P: %.2f %s", 140.0, "mm"), "P: 140.00 mm");
    // 2.25 is exact in binary, and with one decimal it prints as 2.2.
    EXPECT_EQ(platform::FormatC("%.3f|%d|%.1f", 0.5, -3, 2.25), "0.500|-3|2.2");
    EXPECT_EQ(platform::FormatC("%s", ""), "");
    const std::string wide(300, 'x');
    // A result longer than 300 characters comes back whole.
    EXPECT_EQ(platform::FormatC("%s!", wide.c_str()), wide + "!");
    std::setlocale(LC_NUMERIC, "C");
}
