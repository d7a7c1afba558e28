// The picture table page: its rows (index with the current star, name with the pixel memory,
// size, colour cell), picking and hiding pictures with a click, and its four buttons.
#include "panels/page1a.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include "app_harness.h"
#include "panels/calib_grid.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "support/figure_maker.h"

namespace {

class PictureTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(h.Started()); }
    CPage1a& Page() { return *h.Frame().Page1a(); }
    CalibGrid& Grid() { return *Page().Grid(); }
    CGlobalState& G() { return h.G(); }
    void Click(int id) {
        auto* b = Page().findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    QString Text(int row, int col) { return Grid().Text(row, col); }
    QColor Colour(int i) {
        const platform::ColorRef c = G().clrTable[i % 24];
        return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
    }

    AppHarness h;
};

TEST(PictureTableText, NameCarriesThePixelMemoryInKbOrMb) {
    struct Case {
        int bpp, w, h;
        const char* text;
    } cases[] = {
        {24, 640, 480, "a  900.00 Kb"},  // 0.879 MB is not above 1
        {24, 1024, 1024, "a  3.00 Mb"},
        {8, 1024, 1024, "a  1024.00 Kb"},  // exactly 1,048,576 bytes
        {8, 1025, 1024, "a  1.00 Mb"},     // rows of 1028 bytes
        {8, 3, 2, "a  0.01 Kb"},
    };
    for (const Case& c : cases) {
        CPicture0 pic;
        pic.nBpp = c.bpp;
        pic.nWidth = c.w;
        pic.nHeight = c.h;
        platform::CopyFixed(pic.szName, "a");
        EXPECT_EQ(PictureTableNameText(pic), c.text) << c.w << " x " << c.h;
    }
}

// A name too long for its column is cut in the middle; its size stays whole and the text fits
// the cell as the item painter lays it out (less the grid line and a margin on each side).
TEST_F(PictureTable, ALongNameIsCutAndItsSizeStaysWhole) {
    ASSERT_TRUE(Page().isVisible());
    const char* const longName = "cells_1024_gray_from_the_second_series_of_slides.png";
    h.AddPicture(8, 1024, 1024, longName);
    h.AddPicture(24, 640, 480, "short.png");
    Page().FillPictureTable();
    const QTableWidgetItem* cell = Grid().item(1, CPage1a::kColName);
    ASSERT_NE(cell, nullptr);
    const int margin = Grid().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid());
    const int room = Grid().visualItemRect(cell).width() - 1 - 2 * (margin + 1);
    const QFontMetrics metrics = Grid().fontMetrics();
    const QString cut = Text(1, 1);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("  1024.00 Kb"))) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("cells_"))) << cut.toStdString();
    EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), room) << cut.toStdString();
    // The whole name is in the cell's tip.
    EXPECT_EQ(cell->toolTip(), QString::fromUtf8(longName) + QStringLiteral("  1024.00 Kb"));
    // A name that fits is not cut.
    EXPECT_EQ(Text(2, 1), QStringLiteral("short.png  900.00 Kb"));
    // A wider column takes more of the name at once.
    Grid().setColumnWidth(CPage1a::kColName, 600);
    EXPECT_EQ(Text(1, 1), QString::fromUtf8(longName) + QStringLiteral("  1024.00 Kb"));
}

TEST_F(PictureTable, RowsFollowThePicturesWithTheCurrentStarred) {
    ASSERT_TRUE(Page().isVisible());
    EXPECT_EQ(Text(0, 0), QStringLiteral("№"));
    EXPECT_EQ(Text(0, 1), QStringLiteral("Имя"));
    EXPECT_EQ(Text(0, 2), QStringLiteral("W x H"));
    EXPECT_EQ(Text(0, 3), QStringLiteral("Вид"));
    h.AddPicture(24, 640, 480, "first");
    h.AddPicture(8, 30, 20, "b");
    h.AddPicture(24, 1024, 1024, "c");
    ASSERT_EQ(G().nCurPicture, 2);
    Page().FillPictureTable();  // the names were given after each picture was added
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Text(1, 0), QStringLiteral("0"));
    EXPECT_EQ(Text(3, 0), QStringLiteral("2*"));
    EXPECT_EQ(Text(1, 1), QStringLiteral("first  900.00 Kb"));
    EXPECT_EQ(Text(3, 1), QStringLiteral("c  3.00 Mb"));
    EXPECT_EQ(Text(2, 2), QStringLiteral("30 x 20"));
    EXPECT_EQ(Grid().CellBackground(2, 3), Colour(1));

    Page().OnGridClick(1, 1);
    EXPECT_EQ(G().nCurPicture, 0);
    EXPECT_EQ(Text(1, 0), QStringLiteral("0*"));
    EXPECT_EQ(Text(3, 0), QStringLiteral("2"));
    // Header and rows past the last picture change nothing.
    Page().OnGridClick(0, 0);
    Page().OnGridClick(4, 3);
    EXPECT_EQ(G().nCurPicture, 0);
}

TEST_F(PictureTable, ColourCellClicksHideAndShowAPicture) {
    h.AddPicture(8, 10, 10, "a");
    h.AddPicture(8, 10, 10, "b");
    Page().OnGridClick(2, 3);
    EXPECT_EQ(G().nCurPicture, 1);
    EXPECT_EQ(G().pPictures[1].bHidden, 1);
    EXPECT_EQ(Grid().CellBackground(2, 3), QColor(255, 255, 255));
    Page().OnGridClick(2, 3);
    EXPECT_EQ(G().pPictures[1].bHidden, 0);
    EXPECT_EQ(Grid().CellBackground(2, 3), Colour(1));
    Click(CPage1a::kCtlHideAll);
    EXPECT_EQ(G().pPictures[0].bHidden, 1);
    EXPECT_EQ(Grid().CellBackground(1, 3), QColor(255, 255, 255));
    Click(CPage1a::kCtlShowAll);
    EXPECT_EQ(G().pPictures[0].bHidden, 0);
    EXPECT_EQ(Grid().CellBackground(1, 3), Colour(0));
}

TEST_F(PictureTable, PicturesTwentyFourApartShareTheirColour) {
    for (int i = 0; i < 25; ++i) h.AddPicture(8, 4, 4);
    EXPECT_EQ(Grid().CellBackground(25, 3), Grid().CellBackground(1, 3));
    EXPECT_NE(Grid().CellBackground(2, 3), Grid().CellBackground(1, 3));
}

TEST_F(PictureTable, DeleteRemovesTheCurrentPictureAndTheOthersKeepTheirFigures) {
    for (const char* name : {"a", "b", "c"}) {
        h.AddPicture(8, 40, 40, name);
        G().figWork = testing_support::BoxFigure(0, 1, 1, 5 + static_cast<int>(name[0]), 9);
        h.Doc().AddFig();
    }
    G().nCurPicture = 1;
    h.Router().SetChecked(platform::kCmdTransparency, true);
    G().bTransparency = 1;
    Click(CPage1a::kCtlDelete);
    ASSERT_EQ(G().nPictures, 2);
    EXPECT_STREQ(G().pPictures[0].szName, "a");
    EXPECT_STREQ(G().pPictures[1].szName, "c");
    ASSERT_EQ(G().pPictures[1].nFigs, 1);
    EXPECT_EQ(G().pPictures[1].pFigs[0].nX2, 5 + 'c');
    EXPECT_EQ(G().pPictures[0].pFigs[0].nX2, 5 + 'a');
    EXPECT_EQ(G().bTransparency, 0);
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdTransparency));
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Text(2, 1).left(1), QStringLiteral("c"));
}

TEST_F(PictureTable, ClearRemovesEveryPictureAndDeleteWithoutPicturesDoesNothing) {
    Click(CPage1a::kCtlDelete);
    EXPECT_EQ(G().nPictures, 0);
    h.AddPicture(8, 10, 10, "a");
    h.AddPicture(8, 10, 10, "b");
    Click(CPage1a::kCtlClear);
    EXPECT_EQ(G().nPictures, 0);
    EXPECT_EQ(Grid().RowCount(), 1);
    Page().OnGridClick(1, 3);  // nothing to pick
    EXPECT_EQ(G().nPictures, 0);
}

}  // namespace
