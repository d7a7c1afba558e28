/*
 * Checks the program-wide state: a fresh CGlobalState holds zeros and empty buffers,
 * ApplyStartupRules then puts in defaults and replaces scale values it cannot use, FillColourTable
 * fills the two colour lists, and AppendFrameName refuses names once the frame list is full.
 */
#include "picture/global_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "picture/startup_files.h"

namespace {

TEST(GlobalState, StartsEmpty) {
    auto g = std::make_unique<CGlobalState>();
    EXPECT_EQ(g->nPictures, 0);
    EXPECT_EQ(g->pPictures, nullptr);
    EXPECT_EQ(g->params.nScalePixels, 0);
    EXPECT_EQ(g->params.fScaleValue, 0.0f);
    EXPECT_EQ(g->nMouseMode, 0);
    EXPECT_FALSE(g->pMaskFilters);
    EXPECT_FALSE(g->rgnPicture0.Created());
    EXPECT_EQ(g->picWork.nWidth, 0);
    EXPECT_FALSE(g->picWork.pBits);
    EXPECT_EQ(g->szProgramDir[0], 0);
}

TEST(StartupRules, WithoutAParameterFileGiveTheDefaults) {
    auto g = std::make_unique<CGlobalState>();
    // Run on a fresh state, as when no parameter file was read: 100 pixels per 100 units, print
    // scale 1, lens zoom 1 at a 300 by 300 half-size, 15 frames per second.
    ApplyStartupRules(*g);
    EXPECT_EQ(g->params.nScalePixels, 100);
    EXPECT_EQ(g->params.fScaleValue, 100.0f);
    EXPECT_EQ(g->params.fPrintScale, 1.0f);
    EXPECT_EQ(g->params.clrFigure, 0u);
    EXPECT_EQ(g->params.bScaleUnits, 0);
    EXPECT_EQ(g->fLensZoom, 1.0f);
    EXPECT_EQ(g->nLensHalfWidth, 300);
    EXPECT_EQ(g->nLensHalfHeight, 300);
    EXPECT_EQ(g->nAviFps, 15);
    EXPECT_EQ(g->bAviFromFrames, 0);
    EXPECT_TRUE(g->rgnPicture0.Created());
    EXPECT_EQ(g->rgnPicture1.right, 1);
    EXPECT_EQ(g->pseudoPalette.nIntervals, 16);
}

// As the cases show, a scale value or a pixel count that is not positive and finite sets both to
// 100, so {12.5, 0} gives 100 and 100; the print scale is judged alone, so {-3, 50, 2} keeps print
// scale 2, and any positive finite value, even 1e-3, stays.
TEST(StartupRules, UnusableScalesAreReplaced) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::int32_t pixels;
        float print;
        float wantValue;
        std::int32_t wantPixels;
        float wantPrint;
    } cases[] = {
        {0.0f, 50, 0.0f, 100.0f, 100, 1.0f},  {-3.0f, 50, 2.0f, 100.0f, 100, 2.0f},
        {12.5f, 0, -1.0f, 100.0f, 100, 1.0f}, {12.5f, -7, 0.5f, 100.0f, 100, 0.5f},
        {nan, 50, nan, 100.0f, 100, 1.0f},    {inf, 50, inf, 100.0f, 100, 1.0f},
        {12.5f, 50, 3.0f, 12.5f, 50, 3.0f},   {1e-3f, 1, 1.0f, 1e-3f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        auto g = std::make_unique<CGlobalState>();
        g->params.fScaleValue = c.value;
        g->params.nScalePixels = c.pixels;
        g->params.fPrintScale = c.print;
        // The units flag and an unterminated unit name are set in every case: the rules clear the
        // flag and end the name after seven characters whatever the scales were.
        g->params.bScaleUnits = 1;
        std::memset(g->params.szScaleUnit, 'x', 8);
        ApplyStartupRules(*g);
        EXPECT_EQ(g->params.fScaleValue, c.wantValue) << c.value;
        EXPECT_EQ(g->params.nScalePixels, c.wantPixels) << c.pixels;
        EXPECT_EQ(g->params.fPrintScale, c.wantPrint) << c.print;
        EXPECT_EQ(g->params.bScaleUnits, 0);
        EXPECT_EQ(std::strlen(g->params.szScaleUnit), 7u);
    }
}

TEST(ColourTable, TwoListsDifferOnlyAtPosition15) {
    auto g = std::make_unique<CGlobalState>();
    FillColourTable(*g);
    EXPECT_EQ(g->clrTable[0], platform::Rgb(10, 10, 10));
    EXPECT_EQ(g->clrTable[15], platform::Rgb(255, 255, 32));
    EXPECT_EQ(g->clrTable[40], platform::Rgb(32, 32, 32));
    EXPECT_EQ(g->clrTable[24], platform::Rgb(32, 128, 64));
    // Positions 0 to 24 and 25 to 49 hold the same colours except at 15, and 50 to 63 stay 0.
    for (int i = 0; i < 25; ++i) {
        if (i != 15) {
            EXPECT_EQ(g->clrTable[i], g->clrTable[25 + i]) << i;
        }
    }
    for (int i = 50; i < 64; ++i) EXPECT_EQ(g->clrTable[i], 0u);
}

TEST(Capacities, FrameListNeverOverflows) {
    auto g = std::make_unique<CGlobalState>();
    for (int i = 0; i < kMaxFrames; ++i) ASSERT_TRUE(AppendFrameName(*g, "frame.bmp"));
    EXPECT_FALSE(AppendFrameName(*g, "one-too-many.bmp"));
    EXPECT_EQ(g->nFrames, kMaxFrames);
    const std::string longName(200, 'n');
    // Emptying the count reuses slot 0, and a 200-character name is cut to 63 characters.
    g->nFrames = 0;
    ASSERT_TRUE(AppendFrameName(*g, longName.c_str()));
    EXPECT_EQ(std::strlen(g->szFrameNames[0]), 63u);
}

}  // namespace
