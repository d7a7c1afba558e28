/*
 * Exercises the work memory that WorkBlock borrows from: a block released by its holder and
 * borrowed again at the same size comes back at the same address with its bytes intact, and blocks
 * held together are distinct. Each test first calls ReleaseWorkMemory so that blocks left by an
 * earlier test cannot sway the result.
 */
#include "platform/work_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(WorkMemory, ABlockOfTheSameSizeComesBackWithItsContents) {
    platform::ReleaseWorkMemory();
    const unsigned char* first = nullptr;
    {
        platform::WorkBlock b;
        ASSERT_TRUE(b.Borrow(3u << 20));
        EXPECT_EQ(b.size(), 3u << 20);
        std::memset(b.data(), 0x5A, b.size());
        first = b.data();
    }
    platform::WorkBlock again;
    ASSERT_TRUE(again.Borrow(3u << 20));
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(again.data()[12345], 0x5A);
}

TEST(WorkMemory, BlocksHeldAtOnceAreDistinctAndMoveWithTheirHolder) {
    platform::ReleaseWorkMemory();
    platform::WorkBlock a, b;
    ASSERT_TRUE(a.Borrow(4096));
    ASSERT_TRUE(b.Borrow(4096));
    EXPECT_NE(a.data(), b.data());
    const unsigned char* held = a.data();
    platform::WorkBlock moved = std::move(a);
    EXPECT_EQ(moved.data(), held);
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): the moved-from block holds nothing
    EXPECT_EQ(a.size(), 0u);
}

}  // namespace
