/*
 * Checks the path-splitting helpers, byte-for-byte widening to UTF-16, fixed-size word splitting
 * and the millisecond stopwatch, all against fixed inputs.
 */
#include "picture/path_text.h"

#include <gtest/gtest.h>

#include "picture/global_state.h"
#include "picture/stopwatch.h"

namespace {

// With no slash, GetDirectoryPart gives back the whole string, not an empty one; a slash only at
// the start gives an empty directory, and a trailing slash gives an empty file name.
TEST(PathParts, DirectoryAndFileName) {
    EXPECT_EQ(GetDirectoryPart("/home/op/pictures/a.bmp"), "/home/op/pictures");
    EXPECT_EQ(GetDirectoryPart("a.bmp"), "a.bmp");
    EXPECT_EQ(GetDirectoryPart("/a.bmp"), "");
    EXPECT_EQ(GetFileNamePart("/home/op/pictures/a.bmp"), "a.bmp");
    EXPECT_EQ(GetFileNamePart("a.bmp"), "a.bmp");
    EXPECT_EQ(GetFileNamePart("/home/op/"), "");
}

// 0xC0 becomes the code unit 0xC0, so the input is not decoded as UTF-8.
TEST(AsciiToUtf16, WidensEveryByte) {
    const std::u16string w = AsciiToUtf16("A\xC0z");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], u'A');
    EXPECT_EQ(w[1], char16_t{0xC0});
    EXPECT_EQ(w[2], u'z');
}

// Each separator ends a word, so two spaces in a row give an empty word between them.
TEST(Split, WordsAtEachSeparator) {
    const SplitWords s = SplitBySpace("one two  three");
    ASSERT_EQ(s.nWords, 4);
    EXPECT_STREQ(s.words[0], "one");
    EXPECT_STREQ(s.words[1], "two");
    EXPECT_STREQ(s.words[2], "");
    EXPECT_STREQ(s.words[3], "three");
    EXPECT_EQ(SplitByDash("no-separator-here").nWords, 3);
    EXPECT_EQ(SplitByDot("1.5").nWords, 2);
    EXPECT_EQ(SplitByComma("alone").nWords, 1);
    EXPECT_STREQ(SplitByComma("alone").words[0], "alone");
    EXPECT_STREQ(SplitByTab("a\tb").words[1], "b");
    // At most ten words of 31 bytes.
    const SplitWords many = SplitByComma("1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(many.nWords, 10);
    EXPECT_STREQ(many.words[9], "10");
    const SplitWords longWord = SplitBySpace(std::string(40, 'x'));
    EXPECT_EQ(std::string(longWord.words[0]), std::string(31, 'x'));
}

// StartAt and ElapsedAt take times in milliseconds. A time before the start gives 0, a gap too big
// for 32 bits gives 0xFFFFFFFF, and the real-clock calls are only checked to stay under a minute.
TEST(Stopwatch, MonotonicAndIndependent) {
    Stopwatch a, b;
    a.StartAt(86'399'000);  // a second before midnight: no wrap on a monotonic clock
    b.StartAt(86'399'500);
    EXPECT_EQ(a.ElapsedAt(86'400'500), 1500u);
    EXPECT_EQ(b.ElapsedAt(86'400'500), 1000u);  // starting b did not restart a
    EXPECT_EQ(a.ElapsedAt(86'398'000), 0u);     // never negative
    EXPECT_EQ(ElapsedBetween(0, std::int64_t{1} << 40), 0xFFFFFFFFu);

    auto g = std::make_unique<CGlobalState>();
    StartTimer(*g);
    EXPECT_LT(ElapsedMs(*g), 60'000u);
    a.Start();
    EXPECT_LT(a.ElapsedMs(), 60'000u);
}

}  // namespace
