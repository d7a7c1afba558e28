// The histogram and levels page in the running program, headless: its sliders and their rules,
// the live levels preview, the levels applied to the pixels, the histograms with their table
// and chart, the page's toolbar and its own scroll bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <cstring>

#include "app_harness.h"
#include "panels/calib_grid.h"
#include "panels/page1b.h"
#include "panels/param1.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/picture_backup.h"
#include "picture/undo_history.h"
#include "platform/commands.h"
#include "processing/iterative_threshold.h"

namespace {

class HistogramPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every command the router finishes passes through this hook. Only kCmdRedraw is counted,
        // so tests can check how many view redraws a slider move or button press asked for.
        h.Router().SetAfterCommand([this](int id) {
            if (id == platform::kCmdRedraw) ++redraws;
        });
        // Sending kCmdImageFunctions opens the image-functions window. The ASSERT inside SetUp
        // stops the test before any page helper dereferences a null window.
        h.Router().Send(platform::kCmdImageFunctions);
        window = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
        ASSERT_NE(window, nullptr);
    }

    CPage1b& Page() { return *window->Page1b(); }
    // Triggering the QAction runs the same handler a toolbar click would.
    void Press(int id) { Page().Action(id)->trigger(); }
    // QSlider::setValue emits valueChanged only when the position actually changes. A move to the
    // slider's current position therefore reaches no handler.
    void Move(int id, int position) { Page().Slider(id)->setValue(position); }
    QString Text(int id) { return Page().Text(id)->text(); }
    CGlobalState& G() { return h.G(); }

    // A picture whose every byte is `fill`, made current.
    CPicture0& AddPicture(int bpp, int width, int height, std::uint8_t fill) {
        h.AddPicture(bpp, width, height);
        CPicture0& pic = G().pPictures[G().nPictures - 1];
        // The bytes are written directly, so the display copy has to be rebuilt by hand
        // afterwards.
        std::memset(pic.pBits.data(), fill, pic.pBits.size());
        UpdateDisplayCopy(pic);
        // The counter is cleared so that redraws caused by adding the picture are never charged to
        // the step under test.
        redraws = 0;
        return pic;
    }

    // The preview switched on through its toolbar button.
    void PreviewOn() {
        Press(CPage1b::kCmdPreview);
        // The press only takes effect when a current picture exists. Without one the flag stays 0,
        // as the no-picture case below shows.
        ASSERT_EQ(Page().m_bLevelsPreview, 1);
    }

    AppHarness h;
    CParam1* window = nullptr;
    // Counts kCmdRedraw commands since the last reset. AddPicture and the tests set it back to 0.
    int redraws = 0;
};

TEST_F(HistogramPageTest, StartsWithItsToolbarChartAndHiddenSliders) {
    CPage1b& p = Page();
    // A 0 entry stands for a separator. Every other entry is compared with the action's objectName
    // read as an integer.
    const int order[] = {1046,  1020, 1021,  1001,  0, 32771, 32824, 0, 32777, 0,
                         32772, 0,    32032, 32033, 0, 32034, 32035, 0, 32779, 32774};
    const QList<QAction*> actions = p.ToolBar()->actions();
    ASSERT_EQ(actions.size(), static_cast<int>(std::size(order)));
    for (int i = 0; i < actions.size(); ++i) {
        if (order[i] == 0)
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
        else
            EXPECT_EQ(actions[i]->objectName().toInt(), order[i]) << i;
    }
    // Every button fits on the bar, none in an overflow menu.
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QWidget* button = p.ToolBar()->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
        // A button whose right edge passes the bar's width would have been pushed into the
        // overflow menu.
        EXPECT_LE(button->geometry().right(), p.ToolBar()->width())
            << a->objectName().toStdString();
    }
    EXPECT_TRUE(p.Action(1001)->isCheckable());
    EXPECT_TRUE(p.Action(32824)->isCheckable());
    EXPECT_FALSE(p.Action(32777)->isCheckable());
    EXPECT_EQ(p.Action(32772)->toolTip(), QStringLiteral("Автоматический масштаб по оси Y"));
    EXPECT_EQ(p.Action(32774)->toolTip(), QStringLiteral("Удаление всех гистограммы"));
    // This action may have no tooltip of its own. If it has one, it must equal its text.
    EXPECT_TRUE(p.Action(1046)->toolTip().isEmpty() ||
                p.Action(1046)->toolTip() == p.Action(1046)->text());

    const CGraph& c = p.Graph();
    EXPECT_EQ(c.nAxisHeight, 250);
    EXPECT_EQ(c.nAreaWidth, 384);
    EXPECT_EQ(c.nAreaHeight, 310);
    EXPECT_EQ(c.nXScaleIndex, 80);
    EXPECT_DOUBLE_EQ(c.fXStep, 1.0);
    EXPECT_EQ(c.nYScaleIndex, 86);
    // The Y step is not stored separately; it is read from the yScale table at the current index.
    EXPECT_DOUBLE_EQ(c.fYStep, c.yScale[86]);
    EXPECT_EQ(c.clrBackground, 0xFFFFFFu);
    EXPECT_EQ(p.ChartBitmap().size(), QSize(640, 480));

    // The six level sliders stay hidden until the preview is switched on. Each one runs up to 255.
    for (int id : {1004, 1005, 1006, 1007, 1008, 1009}) {
        EXPECT_FALSE(p.Slider(id)->isVisible()) << id;
        EXPECT_EQ(p.Slider(id)->maximum(), 255) << id;
    }
    EXPECT_EQ(Text(1013), QStringLiteral("K: 1.00"));
    EXPECT_EQ(Text(1010), QStringLiteral("Bright: 0"));
    EXPECT_EQ(Text(1025), QStringLiteral("Info"));
    // The shared levels start neutral: input top and output top at 255 and gamma 1.
    EXPECT_EQ(G().levels.inHigh, 255);
    EXPECT_EQ(G().levels.outHigh, 255);
    EXPECT_FLOAT_EQ(G().levels.gamma, 1.0f);
    EXPECT_EQ(G().levels.useRoi, 1);
    // The grid starts with 20 rows, one of them the header, before any histogram exists.
    EXPECT_EQ(p.Grid()->RowCount(), 20);
    EXPECT_EQ(p.Grid()->Text(0, 0), QStringLiteral("N   "));
    EXPECT_EQ(p.Grid()->Text(0, 1), QStringLiteral("Вид"));
    EXPECT_EQ(p.ScrollBar()->maximum(), 255);
    EXPECT_EQ(p.NewGistBox()->text(), QStringLiteral("Новая гистогр."));
}

TEST_F(HistogramPageTest, GammaSliderGivesKByThePositionRule) {
    AddPicture(8, 16, 8, 100);
    PreviewOn();
    struct Case {
        int position;
        const char* text;
        float k;
    };
    // 128 is the start position and gives the start value; 0 keeps the K before it.
    const Case cases[] = {{64, "K: 2.00", 2.0f},
                          {128, "K: 1.00", 1.0f},
                          {192, "K: 0.49", 63.0f / 128.0f},
                          {1, "K: 10.00", 10.0f},
                          {255, "K: 0.10", 0.1f},
                          {0, "K: 0.10", 0.1f},
                          {129, "K: 0.98", 126.0f / 128.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Move(CPage1b::kCtlGamma, c.position);
        EXPECT_EQ(Text(CPage1b::kCtlTextGamma), QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(Page().m_fGamma, c.k);
        // The page's own copy and the shared levels must agree after every move.
        EXPECT_FLOAT_EQ(G().levels.gamma, c.k);
    }
}

TEST_F(HistogramPageTest, InputLevelsStayApart) {
    AddPicture(8, 16, 8, 100);
    PreviewOn();
    // In2 is set first so the later In1 move has a limit to run into.
    Move(CPage1b::kCtlInHigh, 100);
    // The two input levels always stay at least one apart. In1 is clamped to In2 − 1, so 100 − 1
    // gives 99.
    Move(CPage1b::kCtlInLow, 200);  // past In2: stops just below it
    EXPECT_EQ(Page().m_nInLow, 99);
    EXPECT_EQ(Page().Slider(CPage1b::kCtlInLow)->value(), 99);
    EXPECT_EQ(Text(CPage1b::kCtlTextInLow), QStringLiteral("In1: 99"));
    // In2 is clamped to In1 + 1: 99 + 1 gives 100.
    Move(CPage1b::kCtlInHigh, 20);  // below In1: stops just above it
    EXPECT_EQ(Page().m_nInHigh, 100);
    EXPECT_EQ(Page().Slider(CPage1b::kCtlInHigh)->value(), 100);
    EXPECT_EQ(G().levels.inLow, 99);
    EXPECT_EQ(G().levels.inHigh, 100);
    // Both ends: In1 cannot reach 255, In2 cannot reach 0.
    Move(CPage1b::kCtlInHigh, 255);
    // With In2 at 255, In1 can reach only 254.
    Move(CPage1b::kCtlInLow, 255);
    EXPECT_EQ(G().levels.inLow, 254);
    Move(CPage1b::kCtlInLow, 0);
    // With In1 at 0, In2 can reach only 1.
    Move(CPage1b::kCtlInHigh, 0);
    EXPECT_EQ(G().levels.inHigh, 1);
}

TEST_F(HistogramPageTest, PreviewNeedsAPictureAndMapsOnlyTheDisplay) {
    // No picture exists yet, so the press must leave the preview off and the button unchecked.
    Press(CPage1b::kCmdPreview);
    EXPECT_EQ(Page().m_bLevelsPreview, 0);
    EXPECT_FALSE(Page().Action(CPage1b::kCmdPreview)->isChecked());

    CPicture0& pic = AddPicture(8, 16, 8, 100);
    PreviewOn();
    EXPECT_TRUE(Page().Action(CPage1b::kCmdPreview)->isChecked());
    EXPECT_TRUE(Page().Slider(CPage1b::kCtlOutHigh)->isVisible());
    EXPECT_TRUE(Page().Text(CPage1b::kCtlTextOutHigh)->isVisible());
    EXPECT_EQ(pic.bAdjusted, 1);
    EXPECT_EQ(G().bLevelsPreview, 1);
    EXPECT_GE(redraws, 1);

    // Out1 255 and Out2 0 invert the drawn copy; the pixels stay.
    redraws = 0;
    // Each slider change asks for exactly one redraw, so two moves give two.
    Move(CPage1b::kCtlOutLow, 255);
    Move(CPage1b::kCtlOutHigh, 0);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(Text(CPage1b::kCtlTextOutLow), QStringLiteral("Out1: 255"));
    ASSERT_GE(pic.pAdjustedBits.size(), pic.pBits.size());
    // With Out1 at 255 and Out2 at 0 the output ramp runs backwards: 100 maps to 255 − 100 = 155.
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pic.pAdjustedBits[i], 155) << i;
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pic.pBits[i], 100) << i;

    // Switching the preview off hides the sliders and drops the picture's adjusted flag. It also
    // puts the slider texts back to their starting values.
    Press(CPage1b::kCmdPreview);
    EXPECT_EQ(Page().m_bLevelsPreview, 0);
    EXPECT_EQ(pic.bAdjusted, 0);
    EXPECT_EQ(G().bLevelsPreview, 0);
    EXPECT_FALSE(Page().Slider(CPage1b::kCtlOutHigh)->isVisible());
    EXPECT_EQ(Text(CPage1b::kCtlTextOutLow), QStringLiteral("Out1: 0"));
}

TEST_F(HistogramPageTest, PreviewOfANewPictureDropsTheOldPicturesCopy) {
    CPicture0* first = &AddPicture(8, 16, 8, 100);
    PreviewOn();
    AddPicture(8, 16, 8, 50);
    // The pointer is read again after the second picture is added instead of reusing the earlier
    // reference.
    first = &G().pPictures[0];
    Press(CPage1b::kCmdPreview);  // off, for the new current picture
    Press(CPage1b::kCmdPreview);  // on again
    // Turning the preview on for the new current picture clears the adjusted copy of the picture
    // shown before.
    EXPECT_EQ(first->bAdjusted, 0);
    EXPECT_EQ(G().pPictures[1].bAdjusted, 1);
}

TEST_F(HistogramPageTest, SliderMovesUpdateALiveHistogramNotTheStoredOne) {
    AddPicture(8, 16, 8, 7);
    Press(CPage1b::kCmdHistogram);
    ASSERT_EQ(G().nGists, 1);
    PreviewOn();
    // Brightness is centred on 128, so position 138 means +10. Every pixel is 7, so all the weight
    // moves from bin 7 to bin 17.
    Move(CPage1b::kCtlBrightness, 138);  // +10
    EXPECT_EQ(Text(CPage1b::kCtlTextBrightness), QStringLiteral("Bright: 10"));
    // The stored histogram keeps the unadjusted pixels. Bins are fractions, so one full bin reads
    // 1.0.
    EXPECT_FLOAT_EQ(G().pGists[0].pBins[7], 1.0f);
    EXPECT_FLOAT_EQ(G().pGists[0].pBins[17], 0.0f);
    ASSERT_TRUE(Page().LiveShown());
    const CGist& live = Page().LiveHistogram();
    EXPECT_FLOAT_EQ(live.pBins[17], 1.0f);
    EXPECT_FLOAT_EQ(live.pBins[7], 0.0f);
    std::int32_t t = 0;
    // The live histogram's threshold must match a direct IterativeThreshold call on its bins with
    // these same arguments.
    IterativeThreshold(live.pBins.data(), 125, 10, &t);
    EXPECT_EQ(live.nThreshold, t);

    // Turning the preview off removes the live histogram and leaves the stored one as it was.
    Press(CPage1b::kCmdPreview);
    EXPECT_FALSE(Page().LiveShown());
    EXPECT_FLOAT_EQ(G().pGists[0].pBins[7], 1.0f);
}

// While the preview runs, the table's "lim" of the current histogram follows the sliders: it is
// the threshold a histogram of the pixels with those levels applied gets, built the usual way.
TEST_F(HistogramPageTest, TheTableShowsTheLiveThresholdWhileThePreviewRuns) {
    CPicture0& pic = AddPicture(8, 16, 8, 40);
    // Half the pixels become 120 and the rest stay 40, giving two peaks whose threshold depends on
    // the levels.
    for (std::size_t i = 0; i < pic.pBits.size() / 2; ++i) pic.pBits[i] = 120;
    UpdateDisplayCopy(pic);
    Press(CPage1b::kCmdHistogram);
    // Row 1, column 0 holds the first histogram's label with its "lim" threshold.
    const QString stored = Page().Grid()->Text(1, 0);
    PreviewOn();
    // Neutral sliders give the same threshold as the stored histogram.
    EXPECT_EQ(Page().Grid()->Text(1, 0), stored);
    Move(CPage1b::kCtlBrightness, 178);  // +50
    const QString shown = Page().Grid()->Text(1, 0);
    EXPECT_NE(shown, stored);
    // Applied, the sliders start over: the stored threshold shows until a histogram is built.
    Press(CPage1b::kCmdApplyLevels);
    // Once applied, the sliders are neutral again, so the table falls back to the stored
    // threshold.
    EXPECT_EQ(Page().Grid()->Text(1, 0), stored);
    Press(CPage1b::kCmdPreview);
    Press(CPage1b::kCmdHistogram);  // replaces histogram 0
    ASSERT_EQ(G().nGists, 1);
    // The pixels now hold the mapping that the preview showed. A histogram rebuilt from them gets
    // the same threshold the live one had.
    EXPECT_EQ(Page().Grid()->Text(1, 0), shown);
}

TEST_F(HistogramPageTest, ApplyingLevelsMapsThePixelsOnce) {
    CPicture0& pic = AddPicture(8, 16, 8, 100);
    PreviewOn();
    Move(CPage1b::kCtlBrightness, 178);  // +50
    // Brightness +50 maps the 100 fill to 150 in the drawn copy only.
    ASSERT_EQ(pic.pAdjustedBits[0], 150);
    Press(CPage1b::kCmdApplyLevels);
    for (int i = 0; i < 16 * 8; ++i) ASSERT_EQ(pic.pBits[i], 150) << i;
    // The sliders start over, so the drawn copy shows the pixels as they now are.
    EXPECT_EQ(Text(CPage1b::kCtlTextBrightness), QStringLiteral("Bright: 0"));
    EXPECT_EQ(Page().Slider(CPage1b::kCtlBrightness)->value(), 128);
    EXPECT_EQ(G().levels.brightness, 0);
    // The levels are now neutral, so the drawn copy matches the new pixels. It stays at 150
    // instead of 150 + 50.
    EXPECT_EQ(pic.pAdjustedBits[0], 150);
    h.View().OnZoom(0);  // a zoom maps the drawn copy again
    EXPECT_EQ(pic.pAdjustedBits[0], 150);
    // A second press changes nothing; the first can be undone.
    Press(CPage1b::kCmdApplyLevels);
    EXPECT_EQ(pic.pBits[0], 150);
    ASSERT_TRUE(PopUndo(pic));
    ASSERT_TRUE(PopUndo(pic));
    // Two entries are in the history by now, and popping both brings back the original fill of
    // 100.
    EXPECT_EQ(pic.pBits[0], 100);
}

TEST_F(HistogramPageTest, ResetAndRestoreBringBackTheStart) {
    CPicture0& pic = AddPicture(8, 16, 8, 100);
    // The backup holds the 100 fill that the restore command brings back later.
    ASSERT_TRUE(SaveBackup(pic));
    PreviewOn();
    Move(CPage1b::kCtlOutHigh, 40);
    Move(CPage1b::kCtlGamma, 64);
    Press(CPage1b::kCmdResetLevels);
    EXPECT_EQ(Page().Slider(CPage1b::kCtlOutHigh)->value(), 255);
    EXPECT_EQ(Page().Slider(CPage1b::kCtlGamma)->value(), 128);
    EXPECT_EQ(Text(CPage1b::kCtlTextGamma), QStringLiteral("K: 1.00"));
    EXPECT_EQ(G().levels.outHigh, 255);
    EXPECT_FLOAT_EQ(G().levels.gamma, 1.0f);
    // After the reset the drawn copy shows the unmapped pixels again.
    EXPECT_EQ(pic.pAdjustedBits[0], 100);

    // The pixels are changed behind the page's back. Only the restore can bring 100 back, and only
    // from the backup.
    std::memset(pic.pBits.data(), 3, pic.pBits.size());
    Move(CPage1b::kCtlOutHigh, 40);
    Press(CPage1b::kCmdRestoreBackup);
    EXPECT_EQ(pic.pBits[0], 100);
    // Restoring also puts the levels back to neutral, even though Out2 had been moved to 40.
    EXPECT_EQ(G().levels.outHigh, 255);
}

TEST_F(HistogramPageTest, LevelsCommandsDoNothingWithoutAPicture) {
    // A byte copy of the levels is kept so that any field the commands might touch would show up
    // in the memcmp below.
    const LevelsParams before = G().levels;
    redraws = 0;
    for (int id : {CPage1b::kCmdApplyLevels, CPage1b::kCmdRestoreBackup, CPage1b::kCmdResetLevels,
                   CPage1b::kCmdHistogram}) {
        Press(id);
    }
    EXPECT_EQ(G().nGists, 0);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(std::memcmp(&before, &G().levels, sizeof before), 0);
}

TEST_F(HistogramPageTest, HistogramReplacesTheCurrentOneUnlessNewIsChecked) {
    AddPicture(8, 16, 8, 100);
    Press(CPage1b::kCmdHistogram);
    ASSERT_EQ(G().nGists, 1);
    // All weight in bin 100: the threshold steps 112, 106, 103, 101, 100 from 125.
    EXPECT_EQ(G().pGists[0].nThreshold, 100);
    EXPECT_FLOAT_EQ(G().pGists[0].pBins[100], 1.0f);
    // The only histogram fits the Y axis: its maximum 1.0 over 5 divisions.
    EXPECT_DOUBLE_EQ(Page().Graph().fYStep, 0.2);
    EXPECT_EQ(Page().Grid()->RowCount(), 2);
    // The star marks the current histogram.
    EXPECT_EQ(Page().Grid()->Text(1, 0), QStringLiteral("0*   lim: 100"));

    std::memset(G().pPictures[0].pBits.data(), 30, G().pPictures[0].pBits.size());
    // With the box unchecked, the new histogram replaces the current one instead of being added.
    Press(CPage1b::kCmdHistogram);
    ASSERT_EQ(G().nGists, 1);
    EXPECT_FLOAT_EQ(G().pGists[0].pBins[30], 1.0f);

    Page().NewGistBox()->setChecked(true);
    // With the box checked, the new histogram is appended and becomes current. The star then moves
    // to row 2.
    Press(CPage1b::kCmdHistogram);
    ASSERT_EQ(G().nGists, 2);
    EXPECT_EQ(G().nCurGist, 1);
    EXPECT_EQ(Page().Grid()->Text(1, 0), QStringLiteral("0   lim: 30"));
    EXPECT_EQ(Page().Grid()->Text(2, 0), QStringLiteral("1*   lim: 30"));
    EXPECT_EQ(Page().Grid()->CellBackground(2, 1), QColor(255, 0, 0));  // palette 1: red
}

TEST_F(HistogramPageTest, TableClicksSelectAndHide) {
    AddPicture(8, 16, 8, 100);
    Page().NewGistBox()->setChecked(true);
    Press(CPage1b::kCmdHistogram);
    Press(CPage1b::kCmdHistogram);
    ASSERT_EQ(G().nCurGist, 1);
    // Row 0 is the header, so a click on it changes neither the selection nor the hidden flags.
    emit Page().Grid()->CellClicked(0, 1);  // the header row
    EXPECT_EQ(G().nCurGist, 1);
    EXPECT_EQ(G().pGists[0].bHidden, 0);
    // A click in column 1 makes that histogram current and toggles whether it is hidden.
    emit Page().Grid()->CellClicked(1, 1);
    EXPECT_EQ(G().nCurGist, 0);
    EXPECT_EQ(G().pGists[0].bHidden, 1);
    // A hidden histogram's colour cell turns white.
    EXPECT_EQ(Page().Grid()->CellBackground(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(Page().Grid()->Text(1, 0), QStringLiteral("0*   lim: 100"));
    // Hiding a histogram also posts a command through the router.
    EXPECT_TRUE(h.Router().HasPosted());
    // A click in column 0 selects the histogram without toggling its hidden flag.
    emit Page().Grid()->CellClicked(2, 0);
    EXPECT_EQ(G().nCurGist, 1);
    EXPECT_EQ(G().pGists[1].bHidden, 0);
    // Row 5 lies past the last histogram row, so the click is ignored.
    emit Page().Grid()->CellClicked(5, 0);  // below the last row
    EXPECT_EQ(G().nCurGist, 1);
}

TEST_F(HistogramPageTest, DeleteCommandsRemoveTheCurrentOrAll) {
    AddPicture(8, 16, 8, 100);
    Page().NewGistBox()->setChecked(true);
    for (int i = 0; i < 3; ++i) Press(CPage1b::kCmdHistogram);
    // Delete removes only the current histogram. The grid keeps one row per histogram plus the
    // header.
    Press(CPage1b::kCmdDeleteHistogram);
    EXPECT_EQ(G().nGists, 2);
    EXPECT_EQ(Page().Grid()->RowCount(), 3);
    EXPECT_TRUE(h.Router().HasPosted());
    Press(CPage1b::kCmdDeleteAllHistograms);
    EXPECT_EQ(G().nGists, 0);
    // After deleting everything, only the header row is left.
    EXPECT_EQ(Page().Grid()->RowCount(), 1);
}

TEST_F(HistogramPageTest, ChartCommandsAreThePagesOwn) {
    AddPicture(8, 16, 8, 100);
    Page().NewGistBox()->setChecked(true);
    Press(CPage1b::kCmdHistogram);
    const CGraph& c = Page().Graph();
    // The Y scale moves away, and the page's 32772 fits it again without a redraw of the view.
    Press(CPage1b::kCmdScaleYDecrease);
    EXPECT_EQ(c.nYScaleIndex, 85);
    EXPECT_DOUBLE_EQ(c.fYStep, c.yScale[85]);
    redraws = 0;
    // Auto-scale refits the single histogram back to 86 without asking the view for a redraw.
    Press(CPage1b::kCmdAutoScaleY);
    EXPECT_EQ(c.nYScaleIndex, 86);
    EXPECT_EQ(redraws, 0);

    struct Case {
        int command, times;
        const std::int32_t CGraph::*index;
        int expected;
    };
    // Each case presses more times than the index can move, so the index ends clamped. X stops at
    // 150 and 0, Y at 159 and 0. A pointer to member picks which index each case checks.
    const Case cases[] = {{CPage1b::kCmdScaleXIncrease, 100, &CGraph::nXScaleIndex, 150},
                          {CPage1b::kCmdScaleXDecrease, 200, &CGraph::nXScaleIndex, 0},
                          {CPage1b::kCmdScaleYIncrease, 100, &CGraph::nYScaleIndex, 159},
                          {CPage1b::kCmdScaleYDecrease, 200, &CGraph::nYScaleIndex, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        for (int i = 0; i < k.times; ++i) Press(k.command);
        EXPECT_EQ(c.*k.index, k.expected);
    }
    // The X step follows the xScale table just as the Y step follows yScale.
    EXPECT_DOUBLE_EQ(c.fXStep, c.xScale[0]);

    Press(CPage1b::kCmdGrid);
    // A single press of the grid button leaves bGrid at 0.
    EXPECT_EQ(c.bGrid, 0);
    Press(CPage1b::kCmdDisplayMode);
    // The display-mode button is checkable, and its checked state mirrors m_nDrawMode.
    EXPECT_EQ(Page().m_nDrawMode, 1);
    EXPECT_TRUE(Page().Action(CPage1b::kCmdDisplayMode)->isChecked());
}

TEST_F(HistogramPageTest, RefreshFitsTheOnlyHistogramUnlessAskedNotTo) {
    AddPicture(8, 16, 8, 100);
    Press(CPage1b::kCmdHistogram);
    Press(CPage1b::kCmdScaleYIncrease);
    // Passing 1 keeps the hand-set index 87. Passing 0 fits the only histogram back to 86.
    Page().RefreshHistograms(1);
    EXPECT_EQ(Page().Graph().nYScaleIndex, 87);
    Page().RefreshHistograms(0);
    EXPECT_EQ(Page().Graph().nYScaleIndex, 86);
    EXPECT_EQ(Page().Grid()->Text(1, 0), QStringLiteral("0*   lim: 100"));
}

TEST_F(HistogramPageTest, ChartDrawsTheCurvesUpToTheAxisHeight) {
    AddPicture(8, 16, 8, 7);
    Press(CPage1b::kCmdHistogram);  // bin 7 = 1.0, fitted: the peak reaches the axis top
    Page().OnPaint();
    const QImage& chart = Page().ChartBitmap();
    // The column checked is the one for bin 7, at x 67. The baseline row is at y 270.
    const int x = 60 + 7, y0 = 310 - 40;
    // The mask drops the alpha byte so that only the colour is compared with black.
    auto black = [&](int y) { return (chart.pixel(x, y) & 0xFFFFFF) == 0; };
    EXPECT_TRUE(black(y0 - 200));
    EXPECT_TRUE(black(y0 - 249));
    // Bin 7 holds 1.0 and the axis is fitted to it, so the curve reaches 250 rows up, the full
    // axis height.
    EXPECT_TRUE(black(y0 - 250));
    // The curve of a hidden histogram is not drawn.
    emit Page().Grid()->CellClicked(1, 1);
    Page().OnPaint();
    EXPECT_FALSE(black(y0 - 200));
}

TEST_F(HistogramPageTest, ScrollBarMovesTheChartWhileThePreviewIsOff) {
    AddPicture(8, 16, 8, 100);
    QScrollBar* bar = Page().ScrollBar();
    // Moving to the end sets the marker, the bar value and the chart's X offset together.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Page().m_nMarker, 255);
    EXPECT_EQ(bar->value(), 255);
    EXPECT_EQ(Page().Graph().nXOffset, 255);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page step is 10 and a single step is 1.
    EXPECT_EQ(bar->value(), 245);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 246);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(bar->value(), 0);
    // OnHScroll with kScrollRight takes the bar from 0 all the way to 255. kScrollLeft brings the
    // marker back to 0.
    Page().OnHScroll(CPage1b::kScrollRight, 0, bar);
    EXPECT_EQ(bar->value(), 255);
    Page().OnHScroll(CPage1b::kScrollLeft, 0, bar);
    EXPECT_EQ(Page().m_nMarker, 0);

    // With the preview on, the bar stays.
    PreviewOn();
    // While the preview runs, bar actions leave both the value and the chart offset where they
    // were.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Page().Graph().nXOffset, 0);
}

}  // namespace
