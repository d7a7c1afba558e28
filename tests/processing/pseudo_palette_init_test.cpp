/*
 * Checks that InitPseudoPalette, run after FillColourTable, sets 16 intervals of width 32 with
 * colours taken from the colour table. Width and colour entries past those it sets keep whatever
 * they held before.
 */
#include "processing/pseudo_palette_init.h"

#include <gtest/gtest.h>

#include "picture/global_state.h"
#include "picture/startup_files.h"

namespace {

TEST(InitPseudoPalette, SixteenIntervalsFromTheColourTable) {
    auto g = std::make_unique<CGlobalState>();
    g->pseudoPalette.nWidth[16] = 7;  // entries past the first 16 widths are untouched
    g->pseudoPalette.clrInterval[64] = 0x123456;
    // The table must be filled first, because the interval colours checked below come from it.
    FillColourTable(*g);
    InitPseudoPalette(*g);
    const PseudoPalette& p = g->pseudoPalette;
    EXPECT_EQ(p.nIntervals, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.nWidth[i], 32);
    EXPECT_EQ(p.nWidth[16], 7);
    EXPECT_EQ(p.clrInterval[0], platform::Rgb(10, 10, 10));
    EXPECT_EQ(p.clrInterval[1], platform::Rgb(255, 0, 0));
    EXPECT_EQ(p.clrInterval[2], platform::Rgb(0, 128, 0));
    EXPECT_EQ(p.clrInterval[40], platform::Rgb(32, 32, 32));
    // Entries after the ones the table supplies stay zero, while entry 64 keeps the value planted
    // above.
    EXPECT_EQ(p.clrInterval[63], 0u);
    EXPECT_EQ(p.clrInterval[64], 0x123456u);
}

}  // namespace
