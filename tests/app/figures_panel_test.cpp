// The figures and print page: its table of the current picture's figures, selecting, hiding and
// deleting figures, the colours, hiding the labels and the print scale.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app_harness.h"
#include "panels/calib_grid.h"
#include "panels/page4.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "support/figure_maker.h"

namespace {

using testing_support::BoxFigure;
using testing_support::ContourFigure;

class FiguresPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        // Tab 3 of kCtlTab1 holds the page these tests drive; the first test asserts the page is
        // visible after this switch.
        h.Frame().SelectTab(platform::kCtlTab1, 3);  // "Рисов. + Печать"
    }
    CPage4& Page() { return *h.Frame().Page4(); }
    CalibGrid& Grid() { return *Page().Grid(); }
    CGlobalState& G() { return h.G(); }
    // The picture at the current index; tests call this only after AddPicture, since without a
    // picture there is no element to refer to.
    CPicture0& Pic() { return G().pPictures[G().nCurPicture]; }
    // AddFig appends whatever sits in the global work slot, so the figure has to be moved there
    // before the document is asked to add it.
    void Add(CFig fig) {
        G().figWork = std::move(fig);
        h.Doc().AddFig();
    }
    void Click(int id) {
        // Buttons are found by object name, which is their control id written as a decimal number;
        // a missing one fails the test but only returns from this helper.
        auto* b = Page().findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // Row 0 of the grid is the header, so figure i appears in row i + 1.
    QString Text(int row, int col) { return Grid().Text(row, col); }

    AppHarness h;
};

}  // namespace

TEST_F(FiguresPanel, NoPictureShowsTheHeaderAndTheButtonsDoNothing) {
    ASSERT_TRUE(Page().isVisible());
    Page().FillFigureTable();
    EXPECT_EQ(Grid().RowCount(), 1);
    EXPECT_EQ(Text(0, 0), QStringLiteral("№"));
    EXPECT_EQ(Text(0, 1), QStringLiteral("Тип фигуры"));
    EXPECT_EQ(Text(0, 2), QStringLiteral("Информация"));
    EXPECT_EQ(Text(0, 3), QStringLiteral("Вид"));
    // A colour is queued so that a chooser, had one opened, would get an answer; the empty log
    // then shows that none of the four buttons opened one.
    h.Ui().colours.push_back(platform::Rgb(1, 2, 3));
    for (int id : {CPage4::kCtlDeleteFigure, CPage4::kCtlDeleteAll, CPage4::kCtlFigureColour,
                   CPage4::kCtlTextColour})
        Click(id);
    EXPECT_TRUE(h.Ui().log.empty());  // no colour chooser without a picture
}

TEST_F(FiguresPanel, RowsOfEveryTypeSelectionHidingAndDeleting) {
    h.AddPicture(24, 200, 150, "figures");
    Add(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    Add(ContourFigure(kFigAngle, {{10, 0}, {0, 0}, {0, 10}}));
    Add(BoxFigure(kFigLine, 0, 0, 30, 40));
    Add(BoxFigure(kFigText, 5, 5, 50, 30, "Подпись"));
    Pic().nCurFig = 2;
    Page().FillFigureTable();
    // Expected values traced: the rectangle spans 30 by 40, so P = 2·(30+40) = 140 and S = 1200;
    // the angle has two arms of 10 meeting at 90 degrees, so P = 20; the line from (0,0) to
    // (30,40) is 50 long; the text figure has no information.
    ASSERT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(Text(1, 0), QStringLiteral("0"));
    EXPECT_EQ(Text(3, 0), QStringLiteral("2*"));
    EXPECT_EQ(Text(1, 1), QStringLiteral("Прямоугольник"));
    EXPECT_EQ(Text(1, 2), QStringLiteral("P: 140.00 пикс  S: 1200.00  w: 30  h: 40"));
    EXPECT_EQ(Text(2, 1), QStringLiteral("Ломаная линия"));
    EXPECT_EQ(Text(2, 2), QStringLiteral("P: 20.00 пикс  Fi: 90.0"));
    EXPECT_EQ(Text(3, 2), QStringLiteral("P: 50.00 пикс"));
    EXPECT_EQ(Text(4, 1), QStringLiteral("Текст"));
    EXPECT_EQ(Text(4, 2), QString());

    // A click makes the figure current; two clicks on "Вид" hide it and show it again.
    const QColor line = Grid().CellBackground(1, CPage4::kColView);
    // One click on the "Вид" column both makes figure 0 current and toggles its hidden flag; a
    // hidden figure's cell turns white, and the second click brings back the line colour saved
    // above.
    Page().OnGridClick(1, CPage4::kColView);
    EXPECT_EQ(Pic().nCurFig, 0);
    EXPECT_EQ(Pic().figs[0].bHidden, 1);
    EXPECT_EQ(Text(1, 0), QStringLiteral("0*"));
    EXPECT_EQ(Grid().CellBackground(1, CPage4::kColView), QColor(255, 255, 255));
    Page().OnGridClick(1, CPage4::kColView);
    EXPECT_EQ(Pic().figs[0].bHidden, 0);
    EXPECT_EQ(Grid().CellBackground(1, CPage4::kColView), line);
    // Row 9 lies past the four figures, so the click is ignored and the current figure stays 0.
    Page().OnGridClick(9, 1);  // beyond the figures: nothing
    EXPECT_EQ(Pic().nCurFig, 0);

    // "Удаление *" removes the current figure from the table at once.
    Page().OnGridClick(2, 1);
    // Row 2 was just clicked, making the angle (figure 1) current; after it is deleted the line
    // moves up into row 2.
    Click(CPage4::kCtlDeleteFigure);
    ASSERT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Text(2, 1), QStringLiteral("Линия"));
    Click(CPage4::kCtlDeleteAll);
    EXPECT_EQ(Grid().RowCount(), 1);
    EXPECT_TRUE(Pic().figs.empty());
}

TEST_F(FiguresPanel, AddedFigureAndPictureChangeRefillTheTable) {
    h.AddPicture(24, 200, 150, "a");
    G().nFigureType = kFigRectangle;
    G().bDrawMode = 1;
    Pic().nRoiX1 = 1, Pic().nRoiY1 = 1, Pic().nRoiX2 = 11, Pic().nRoiY2 = 6;
    // With rectangle type and drawing mode set, the add command builds the figure from the
    // picture's ROI corners; the table refills without FillFigureTable being called here.
    h.Router().Send(platform::kCmdAddFigure);
    ASSERT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Text(1, 0), QStringLiteral("0*"));
    h.AddPicture(24, 50, 50, "b");
    G().nCurPicture = 1;
    // A left press in the view selects picture b, and the table refills to the header alone
    // because b has no figures.
    h.View().OnLButtonDown(0, 10, 10);  // selects picture b, which has no figures
    EXPECT_EQ(Grid().RowCount(), 1);
}

TEST_F(FiguresPanel, ColoursHideTextAndPrintScale) {
    h.AddPicture(24, 200, 150, "figures");
    Add(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    h.Ui().colours.push_back(platform::Rgb(10, 20, 30));
    Click(CPage4::kCtlFigureColour);
    EXPECT_EQ(G().params.clrFigure, platform::Rgb(10, 20, 30));
    EXPECT_EQ(Pic().clrFigure, platform::Rgb(10, 20, 30));
    EXPECT_EQ(Pic().figs[0].clrLine, platform::Rgb(10, 20, 30));
    EXPECT_EQ(Grid().CellBackground(1, CPage4::kColView), QColor(10, 20, 30));
    h.Ui().colours.push_back(platform::Rgb(0, 0, 200));
    const platform::ColorRef textBefore = G().params.clrFigureText;
    // Each colour click takes the next queued answer, so the text colour becomes (0,0,200) and the
    // third click below, finding the queue empty, counts as cancelled.
    Click(CPage4::kCtlTextColour);
    EXPECT_EQ(Pic().figs[0].clrText, platform::Rgb(0, 0, 200));
    Click(CPage4::kCtlFigureColour);  // cancelled: nothing changes
    EXPECT_EQ(Pic().figs[0].clrLine, platform::Rgb(10, 20, 30));
    // Each chooser opens on the colour it changes.
    ASSERT_EQ(h.Ui().colourInitials.size(), 3u);
    // Index 1 is the text chooser, opened on the parameters' text colour captured before it
    // changed; index 2 is the figure chooser, opened on the colour the first click set.
    EXPECT_EQ(h.Ui().colourInitials[1], textBefore);
    EXPECT_EQ(h.Ui().colourInitials[2], platform::Rgb(10, 20, 30));

    auto* hide = Page().findChild<QCheckBox*>(QString::number(CPage4::kCtlHideText));
    ASSERT_NE(hide, nullptr);
    hide->click();
    EXPECT_EQ(Pic().figs[0].bNoLabels, 1);
    hide->click();
    EXPECT_EQ(Pic().figs[0].bNoLabels, 0);

    auto* scale = Page().findChild<QLineEdit*>(QString::number(CPage4::kCtlPrintScale));
    ASSERT_NE(scale, nullptr);
    scale->setText(QStringLiteral("2.5"));
    Click(CPage4::kCtlSetPrintScale);
    EXPECT_FLOAT_EQ(G().params.fPrintScale, 2.5f);
    // Zero, a negative number, NaN, infinity, 1e50 (beyond float range), text and an empty field
    // are each refused with exactly one message, leaving the scale at 2.5 and putting "2.5" back
    // into the edit.
    for (const char* bad : {"0", "-1", "nan", "inf", "1e50", "abc", ""}) {
        h.Ui().messages.clear();
        scale->setText(QString::fromUtf8(bad));
        Click(CPage4::kCtlSetPrintScale);
        EXPECT_FLOAT_EQ(G().params.fPrintScale, 2.5f) << bad;
        ASSERT_EQ(h.Ui().messages.size(), 1u) << bad;
        EXPECT_EQ(h.Ui().messages[0], "Масштаб печати должен быть числом больше 0");
        EXPECT_EQ(scale->text(), QStringLiteral("2.5"));
    }
}

TEST_F(FiguresPanel, ANarrowIndexCellShowsTheNumberNotAnEllipsis) {
    h.AddPicture(8, 100, 100, "many");
    for (int i = 0; i < 15; ++i) Add(BoxFigure(kFigRectangle, i, i, i + 10, i + 10));
    Page().FillFigureTable();
    // The last of the 15 added figures is current, so row 15 reads "14*".
    EXPECT_EQ(Text(15, 0), QStringLiteral("14*"));
    // The 20-pixel column cannot hold "14*"; it is cut at the cell's edge, never elided away.
    EXPECT_EQ(Grid().textElideMode(), Qt::ElideNone);
}
