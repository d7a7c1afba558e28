// The main window as it opens: bars, buttons and their states, fields, menus, accelerators,
// status bar, side panel and its tabs and scroll.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include "app/extended_bar.h"
#include "app/scroll_request.h"
#include "app/side_panel.h"
#include "app/toolbar_tables.h"
#include "app_harness.h"
#include "panels/page1.h"
#include "panels/page1a.h"
#include "panels/page2.h"
#include "panels/page3.h"
#include "panels/page4.h"
#include "panels/page5.h"
#include "picture/global_state.h"
#include "platform/commands.h"

namespace {

// Each test builds its own harness, so a toggled status bar, a switched tab or a scroll position
// does not carry into the next test.
class MainFrameTest : public ::testing::Test {
  protected:
    AppHarness h;
};

// The ids of a toolbar's buttons in order (0 for separators, -1 for the field slot).
std::vector<int> ButtonIds(QToolBar* bar) {
    // The result lines up one-for-one with the bar's actions, separators included, so it can be
    // compared directly with a table's ids.
    std::vector<int> ids;
    for (QAction* a : bar->actions()) {
        // A separator counts as 0, the same value the tables use for a separator entry.
        if (a->isSeparator()) {
            ids.push_back(0);
        } else if (a->data().isValid()) {
            // A command button keeps its command id in the action's data.
            ids.push_back(a->data().toInt());
        } else {
            // An action with no data is the widget slot that holds the fields, and it is recorded
            // as the slot marker the tables use.
            ids.push_back(kFieldSlot);
        }
    }
    return ids;
}

// This reduces a button table to its ids in order, matching the form ButtonIds gives for a live
// bar.
std::vector<int> TableIds(std::span<const ToolButton> table) {
    std::vector<int> ids;
    for (const ToolButton& b : table) ids.push_back(b.id);
    return ids;
}

// This returns the first action in the menu whose data is the id, or nullptr, which lets callers
// test for presence with EXPECT_TRUE.
QAction* MenuAction(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().isValid() && a->data().toInt() == id) return a;
    return nullptr;
}

}  // namespace

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsInOrderWithIconsTipsAndPrompts) {
    struct Bar {
        QToolBar* bar;
        std::span<const ToolButton> table;
        QString title;
        Qt::ToolBarArea area;
    };
    // The main bar is expected to have an empty window title, while the other two carry the names
    // shown.
    const Bar bars[] = {
        {h.Frame().MainBar(), MainBarButtons(), QString(), Qt::TopToolBarArea},
        {h.Frame().PlayBar(), PlayBarButtons(), QStringLiteral("Play"), Qt::TopToolBarArea},
        {h.Frame().ViewBar(), ViewBarButtons(), QStringLiteral("View Scene"), Qt::LeftToolBarArea},
    };
    for (const Bar& b : bars) {
        // The order of the ids is compared, so a reordered button or a moved separator fails even
        // when the same set is present.
        EXPECT_EQ(ButtonIds(b.bar), TableIds(b.table));
        EXPECT_EQ(b.bar->windowTitle(), b.title);
        EXPECT_EQ(h.Frame().toolBarArea(b.bar), b.area);
        for (QAction* a : b.bar->actions()) {
            // Separators and the field slot have no icon or tips, so only command buttons are
            // checked.
            if (a->isSeparator() || !a->data().isValid()) continue;
            SCOPED_TRACE(a->data().toInt());
            EXPECT_FALSE(a->icon().isNull());
            // Rendering at the 18-pixel button size checks that the icon really produces an image,
            // not just that an icon object was set.
            EXPECT_FALSE(a->icon().pixmap(18, 18).isNull());
            EXPECT_FALSE(a->toolTip().isEmpty());
            EXPECT_FALSE(a->statusTip().isEmpty());
        }
    }
    // The view bar may dock only on the left, not merely start there.
    EXPECT_EQ(h.Frame().ViewBar()->allowedAreas(), Qt::LeftToolBarArea);
    EXPECT_EQ(h.Action(platform::kCmdResetOrigin)->toolTip(),
              QStringLiteral("Установка смещений  X0 и Y0 в ноль"));
    EXPECT_EQ(h.Action(platform::kCmdFileOpen)->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(h.Action(platform::kCmdFileOpen)->statusTip(),
              QStringLiteral("Открыть существующий документ"));
}

// The tables name their commands; the buttons carry the toolbar resources' numbers (0 a
// separator, -1 the field slot), written here as numbers so a wrong name shows.
TEST(ToolbarTables, NamedCommandsAreTheToolbarResourcesNumbers) {
    // Every number is written out, including 0 for separators and -1 for the field slot, so a
    // table entry bound to the wrong named constant shows up here.
    const std::vector<int> main = {
        57601, -1,    57603, 0,     32773, 0,     32793, 33912, 0,     33901, 33902, 0,
        34000, 34001, 34002, 34003, 34004, 34005, 34006, 34007, 34008, 34009, 0,     35000,
        35001, 32812, 0,     35130, 35131, 35132, 35133, 35134, 0,     32031, 0,     33002,
        32805, 0,     32783, 32781, 0,     35135, 32784, 0,     57607, 57664};
    const std::vector<int> play = {32822, -1,    32792, 0,     32808, 32814, 0,     32815, 32816,
                                   0,     32780, 0,     34601, 0,     34663, 34664, 0,     32782,
                                   0,     35136, 0,     34700, 32813, 0,     32827, 32826};
    const std::vector<int> view = {32790, 32775, 34602, 0,     34590, 34591, 34592,
                                   0,     32020, 32021, 32022, 32023, 32024, 32025,
                                   32026, 0,     32010, 32011, 32012, 32013, 32014};
    EXPECT_EQ(TableIds(MainBarButtons()), main);
    EXPECT_EQ(TableIds(PlayBarButtons()), play);
    EXPECT_EQ(TableIds(ViewBarButtons()), view);
    // The pressed-at-start list names one id from each radio group plus 33901, and its order
    // matters.
    EXPECT_EQ(std::vector<int>(PressedAtStart().begin(), PressedAtStart().end()),
              (std::vector<int>{35130, 33901, 34000, 35000, 34590, 32020, 32010}));
    // Each pair is an inclusive first and last id, and every id in the range must report that same
    // group.
    const std::pair<int, int> groups[] = {{35130, 35134}, {35000, 35001}, {34000, 34009},
                                          {34590, 34592}, {32020, 32026}, {32010, 32014}};
    for (const auto& [first, last] : groups)
        for (int id = first; id <= last; ++id) {
            SCOPED_TRACE(id);
            // ASSERT stops this id before the dereference on the next lines when no group is
            // found.
            ASSERT_TRUE(RadioGroupOf(id));
            EXPECT_EQ(RadioGroupOf(id)->first, first);
            EXPECT_EQ(RadioGroupOf(id)->last, last);
        }
    for (const int id : {33901, 33912, 32812, 32808, 32792, 32822, 32780, 34601})
        EXPECT_TRUE(IsToggleButton(id)) << id;
    // 34700 sits on the play bar but acts as a plain button, not a toggle.
    EXPECT_FALSE(IsToggleButton(34700));
}

// At start, P1 shows 4 and P2 shows 1, and the combo selects its first entry.
TEST_F(MainFrameTest, ParameterFieldsAndProcessingTypeStartWithTheirValuesTipsAndPlaces) {
    QLineEdit* p1 = h.Frame().ParamEdit(platform::kCtlParam1);
    QLineEdit* p2 = h.Frame().ParamEdit(platform::kCtlParam2);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->text(), QStringLiteral("4"));
    EXPECT_EQ(p2->text(), QStringLiteral("1"));
    EXPECT_EQ(p1->toolTip(), QStringLiteral("Параметр 1"));
    EXPECT_EQ(p2->toolTip(), QStringLiteral("Параметр 2"));
    // Inside the 190-pixel slot: P1 from 5 to 115, P2 from 120 to 185.
    EXPECT_EQ(p1->parentWidget()->width(), 190);
    // P1 spans 5 to 115 (5 + 110) and P2 spans 120 to 185 (120 + 65), which leaves a 5-pixel gap
    // between them and a 5-pixel margin on each side of the 190-pixel slot.
    EXPECT_EQ(p1->geometry().left(), 5);
    EXPECT_EQ(p1->width(), 110);
    EXPECT_EQ(p2->geometry().left(), 120);
    EXPECT_EQ(p2->width(), 65);

    QComboBox* combo = h.Frame().ProcessingTypeCombo();
    ASSERT_TRUE(combo);
    // The combo is editable, so its text is not limited to the three items.
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Превышение порога  (P1)"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Дифференцирование  (P1)"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Серый цвет (RGB)"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->geometry().left(), 3);
    EXPECT_EQ(combo->width(), 194);
}

TEST_F(MainFrameTest, ButtonsPressedAndEnabledAtStart) {
    // The window starts in drawing mode, with bDrawMode equal to 1.
    EXPECT_EQ(h.G().bDrawMode, 1);
    // These are the same ids as PressedAtStart: one checked member of each radio group, plus
    // 33901.
    for (const int id : {35130, 33901, 34000, 35000, 34590, 32020, 32010}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(h.Action(id));
        EXPECT_TRUE(h.Action(id)->isCheckable());
        EXPECT_TRUE(h.Action(id)->isChecked());
    }
    // These are other members of the same groups and the lone toggles, all checkable but
    // unchecked.
    for (const int id : {35131, 35001, 34001, 34009, 34591, 32021, 32014, 33912, 32812, 32808,
                         32792, 32822, 32780, 34601}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(h.Action(id)->isCheckable());
        EXPECT_FALSE(h.Action(id)->isChecked());
    }
    // Plain buttons are not toggles.
    EXPECT_FALSE(h.Action(platform::kCmdPlayAvi)->isCheckable());
    // Command buttons outside the toggle and group lists must not become checkable.
    EXPECT_FALSE(h.Action(platform::kCmdCascade)->isCheckable());

    struct Expect {
        int id;
        bool enabled;
    };
    // The disabled entries depend on what the empty start lacks, as the side notes say: no frame
    // list, no camera window, no video file, fewer than two pictures, or no picture.
    const Expect start[] = {
        {32784, true},  {32031, true},  {35136, true},  {34000, true},
        {34009, true},  {35000, true},  {35001, true},  {32812, true},
        {32822, true},  {32792, true},  {32020, true},  {32026, true},
        {34590, true},  {34592, true},  {57601, true},  {57664, true},
        {32808, false},                  // no frame list
        {32793, false},                  // no camera window
        {33912, false}, {34700, false},  // no video file
        {32775, false},                  // fewer than two pictures
        {34602, false}, {32790, false}, {34663, false}, {34664, false},
        {32773, false},  // no picture
    };
    for (const Expect& e : start) {
        SCOPED_TRACE(e.id);
        ASSERT_TRUE(h.Action(e.id));
        EXPECT_EQ(h.Action(e.id)->isEnabled(), e.enabled);
    }
}

TEST_F(MainFrameTest, MenusCarryTheirItemsAndStandardAccelerators) {
    const QStringList titles = {QStringLiteral("&Файл"), QStringLiteral("Редактирование"),
                                QStringLiteral("Просмотр"), QStringLiteral("Помощь")};
    QStringList got;
    // The menu bar must hold exactly these four menus in this order, with the first keeping its &
    // mnemonic.
    for (QAction* a : h.Frame().menuBar()->actions()) got << a->text();
    EXPECT_EQ(got, titles);

    QMenu* file = h.Frame().Menu(QStringLiteral("&Файл"));
    ASSERT_TRUE(file);
    // Only presence is checked for most items, and shortcuts only for open, save and print.
    for (const int id :
         {57601, 34702, 57603, 32811, 32910, 32911, 33910, 33911, 57607, 57609, 57606, 57665})
        EXPECT_TRUE(MenuAction(file, id)) << id;
    EXPECT_EQ(MenuAction(file, 57601)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(MenuAction(file, 57603)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(MenuAction(file, 57607)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu* edit = h.Frame().Menu(QStringLiteral("Редактирование"));
    ASSERT_TRUE(edit);
    // The shortcut list is ordered: the primary key comes first and the alternate Insert-based key
    // second.
    EXPECT_EQ(MenuAction(edit, 57634)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C),
                                   QKeySequence(Qt::CTRL | Qt::Key_Insert)}));
    EXPECT_EQ(MenuAction(edit, 57637)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_V),
                                   QKeySequence(Qt::SHIFT | Qt::Key_Insert)}));

    QMenu* view = h.Frame().Menu(QStringLiteral("Просмотр"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(MenuAction(view, 59392));
    EXPECT_TRUE(MenuAction(view, 59393));
    EXPECT_TRUE(MenuAction(view, 32880));  // the AVI player window's only way in

    QMenu* help = h.Frame().Menu(QStringLiteral("Помощь"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(MenuAction(help, 57664));
    EXPECT_TRUE(MenuAction(help, 32907));

    // The accelerators without a menu item are actions of the window itself.
    const std::pair<int, QList<QKeySequence>> keys[] = {
        {57600, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {57643, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {57635, {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {57680, {QKeySequence(Qt::Key_F6)}},
        {57681, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
    };
    // These keys are searched among the window's own actions, not its menus, because they have no
    // menu item.
    for (const auto& [id, seq] : keys) {
        QAction* found = nullptr;
        // found keeps the last match, so a duplicate id on the window is not reported.
        for (QAction* a : h.Frame().actions())
            if (a->data().isValid() && a->data().toInt() == id) found = a;
        ASSERT_TRUE(found) << id;
        EXPECT_EQ(found->shortcuts(), seq) << id;
    }
}

TEST_F(MainFrameTest, StatusBarHasFourPanesWithThreeFixedOnes) {
    // Pane 1 sets the reference width, and panes 2 and 3 must match it exactly.
    const int width = h.Frame().Pane(1)->width();
    EXPECT_GT(width, 100);
    EXPECT_EQ(h.Frame().Pane(2)->width(), width);
    EXPECT_EQ(h.Frame().Pane(3)->width(), width);
    // Pane 0 is only required to have some width, since it is not one of the three fixed-width
    // panes.
    EXPECT_GT(h.Frame().Pane(0)->width(), 0);
    // All four panes start empty.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.Frame().PaneText(i).isEmpty());
    h.Frame().SetPaneText(3, QStringLiteral("x"));
    EXPECT_EQ(h.Frame().PaneText(3), QStringLiteral("x"));
    // The status bar toggle of the View menu.
    EXPECT_TRUE(h.Action(platform::kCmdViewStatusBar)->isChecked());
    // Sending the command both hides the bar and unchecks the menu toggle, so the two states stay
    // in step.
    h.Router().Send(platform::kCmdViewStatusBar);
    EXPECT_FALSE(h.Frame().statusBar()->isVisible());
    EXPECT_FALSE(h.Action(platform::kCmdViewStatusBar)->isChecked());
}

TEST_F(MainFrameTest, SidePanelHoldsTheSixPagesInTwoTabControls) {
    QDockWidget* bar = h.Frame().DialogBar();
    // The side panel docks only on the right, both at start and as allowed.
    EXPECT_EQ(h.Frame().dockWidgetArea(bar), Qt::RightDockWidgetArea);
    EXPECT_EQ(bar->allowedAreas(), Qt::RightDockWidgetArea);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Bar"));
    EXPECT_TRUE(bar->isVisible());

    QTabWidget* tab1 = h.Frame().TabControl(platform::kCtlTab1);
    QTabWidget* tab2 = h.Frame().TabControl(platform::kCtlTab2);
    ASSERT_TRUE(tab1 && tab2);
    const QStringList texts = {QStringLiteral("Обработка "), QStringLiteral("Список"),
                               QStringLiteral("Прямоуг."), QStringLiteral("Рисов. + Печать"),
                               QStringLiteral("Калибр.")};
    // The first control holds five pages and the second holds just the picture table.
    ASSERT_EQ(tab1->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tab1->tabText(i), texts[i]);
    const QWidget* pages[] = {h.Frame().Page1(), h.Frame().Page2(), h.Frame().Page3(),
                              h.Frame().Page4(), h.Frame().Page5()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tab1->widget(i), pages[i]);
    ASSERT_EQ(tab2->count(), 1);
    EXPECT_EQ(tab2->tabText(0), QStringLiteral("Таблица изображений"));
    EXPECT_EQ(tab2->widget(0), h.Frame().Page1a());
    // Both controls must sit exactly at the panel's fixed rectangles, which the scroll test below
    // offsets from.
    EXPECT_EQ(tab1->geometry(), SidePanel::kTab1Rect);
    EXPECT_EQ(tab2->geometry(), SidePanel::kTab2Rect);
    // Every tab is shown in full.
    for (int i = 0; i < 5; ++i) EXPECT_LE(tab1->tabBar()->tabRect(i).right(), tab1->width()) << i;

    // At start the processing page and the picture table show.
    EXPECT_TRUE(h.Frame().Page1()->isVisible());
    // Only the current page of each tab control is visible at start.
    EXPECT_FALSE(h.Frame().Page3()->isVisible());
    EXPECT_TRUE(h.Frame().Page1a()->isVisible());
}

TEST_F(MainFrameTest, SwitchingTabsHidesThePageLeftAndShowsThePageChosen) {
    h.Frame().SelectTab(platform::kCtlTab1, 2);
    EXPECT_FALSE(h.Frame().Page1()->isVisible());
    EXPECT_TRUE(h.Frame().Page3()->isVisible());
    // A switch in the first control leaves the second control's page shown.
    EXPECT_TRUE(h.Frame().Page1a()->isVisible());  // the other control is untouched
    h.Frame().SelectTab(platform::kCtlTab1, 3);
    EXPECT_FALSE(h.Frame().Page3()->isVisible());
    EXPECT_TRUE(h.Frame().Page4()->isVisible());
    EXPECT_FALSE(h.Frame().Page2()->isVisible());
    EXPECT_FALSE(h.Frame().Page5()->isVisible());
    // An index past the last tab is ignored, and the page already shown stays visible.
    h.Frame().SelectTab(platform::kCtlTab1, 7);  // no such tab
    EXPECT_TRUE(h.Frame().Page4()->isVisible());
}

TEST_F(MainFrameTest, PanelScrollMovesBothTabControlsByTheRequestRules) {
    struct Case {
        int code, thumb, expected;
    };
    // The cases run in sequence from position 0, each starting where the last one ended. Line
    // steps move by 1 and page steps by 10, both clamped at 0: for example 1 + 10 = 11, 11 − 10 =
    // 1, and 1 − 10 stops at 0. Bottom gives 500, thumb codes set the position they carry, and
    // steps at 1000 stay at 1000.
    const Case cases[] = {
        {kScrollLineDown, 0, 1},
        {kScrollLineDown, 0, 2},
        {kScrollLineUp, 0, 1},
        {kScrollPageDown, 0, 11},
        {kScrollPageUp, 0, 1},
        {kScrollPageUp, 0, 0},
        {kScrollLineUp, 0, 0},
        {kScrollBottom, 0, 500},
        {kScrollThumbTrack, 900, 900},
        {kScrollPageDown, 0, 910},
        {kScrollThumbPosition, 1000, 1000},
        {kScrollLineDown, 0, 1000},
        {kScrollEnd, 0, 1000},
        {kScrollTop, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(h.Frame().OnVScroll(c.code, c.thumb), c.expected);
        // The new position is stored in the global state and in the scroll bar as well as being
        // returned.
        EXPECT_EQ(h.G().nPanelScroll, c.expected);
        EXPECT_EQ(h.Frame().Panel()->ScrollBar()->value(), c.expected);
        // Scrolling shifts both controls up by the position, from y 11 for the first and y 614 for
        // the second, so at 11 the first sits at y 0. Their x stays at 11.
        EXPECT_EQ(h.Frame().TabControl(platform::kCtlTab1)->pos(), QPoint(11, 11 - c.expected));
        EXPECT_EQ(h.Frame().TabControl(platform::kCtlTab2)->pos(), QPoint(11, 614 - c.expected));
        // Scrolling moves the first control without resizing it.
        EXPECT_EQ(h.Frame().TabControl(platform::kCtlTab1)->size(), SidePanel::kTab1Rect.size());
    }
    // The bar's own line step goes through the same rule.
    h.Frame().Panel()->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(h.G().nPanelScroll, 1);
    EXPECT_EQ(h.Frame().Panel()->ScrollBar()->value(), 1);
    h.Frame().Panel()->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // The bar's maximum action gives 500, the same value kScrollBottom gave in the table, even
    // though the bar accepted 1000 above.
    EXPECT_EQ(h.G().nPanelScroll, 500);
    EXPECT_EQ(h.Frame().Panel()->ScrollBar()->value(), 500);
}
