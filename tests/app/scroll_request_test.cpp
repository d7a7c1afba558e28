/*
 * Checks ApplyScrollRequest case by case: each scroll code moves the current position by its rule,
 * and the result is kept in the rule's range.
 */
#include "app/scroll_request.h"

#include <gtest/gtest.h>

TEST(ScrollRequest, EachCodeMovesByItsRuleAndStaysInRange) {
    // By the cases below: line step 1, page step 10, top goes to 0, bottom to 500, range 0..1000.
    const ScrollRule panel{1, 10, 0, 500, 0, 1000};
    struct Case {
        int code, current, thumb, expected;
    };
    // PageUp from 5 lands on 0 and PageDown from 995 on 1000, both clamped; thumb values 1001 and
    // -3 clamp to 1000 and 0; kScrollEnd and the unknown code 42 keep the position.
    const Case cases[] = {
        {kScrollLineUp, 5, 0, 4},
        {kScrollLineDown, 5, 0, 6},
        {kScrollPageUp, 5, 0, 0},
        {kScrollPageDown, 995, 0, 1000},
        {kScrollThumbPosition, 5, 777, 777},
        {kScrollThumbTrack, 5, 1001, 1000},
        {kScrollTop, 700, 0, 0},
        {kScrollBottom, 700, 0, 500},
        {kScrollEnd, 700, 3, 700},
        {42, 700, 3, 700},
        {kScrollLineUp, 0, 0, 0},
        {kScrollThumbTrack, 5, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ApplyScrollRequest(panel, c.code, c.current, c.thumb), c.expected);
    }
    // A position outside the range comes back into it.
    EXPECT_EQ(ApplyScrollRequest(panel, kScrollEnd, 5000, 0), 1000);
    // No overflow at the ends of int.
    const ScrollRule wide{1, 10, 0, 0, -2147483647 - 1, 2147483647};
    // A page step past INT_MAX, or a line step below INT_MIN, must clamp at the bound rather than
    // wrap.
    EXPECT_EQ(ApplyScrollRequest(wide, kScrollPageDown, 2147483647, 0), 2147483647);
    EXPECT_EQ(ApplyScrollRequest(wide, kScrollLineUp, -2147483647 - 1, 0), -2147483647 - 1);
}
