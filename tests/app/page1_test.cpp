// The processing panel: its tree from the list of operations, the run of an operation (arguments,
// refusals, the choice of code 65), the info line, F3 and F4, and undo and redo of its runs from
// the view's commands.
#include "panels/page1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app_harness.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/mask_filter.h"
#include "picture/startup_files.h"
#include "platform/binio.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "processing/apply_mask_filter.h"
#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/function_dispatch.h"
#include "processing/invert_picture.h"
#include "processing/processing_functions.h"
#include "processing/rotate90.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"
#include "support/function_routes.h"

namespace {

using Pixels = std::vector<unsigned char>;

// Copies the picture's bytes row by row, padding included: Stride(nBitCount) bytes per row times
// nHeight rows, so two pictures compare equal only if their sizes and every byte match.
Pixels PixelsOf(const CPicture0& pic) {
    return Pixels(pic.pBits.data(), pic.pBits.data() + pic.Stride(pic.nBitCount) * pic.nHeight);
}

// Gives every channel byte a level from RouteSampleLevel(x, y, c), so twins filled here start byte
// for byte alike; a 24-bit picture has nBpp / 8 = 3 bytes per pixel, an 8-bit one has 1.
void FillSample(CPicture0& pic) {
    const int bytes = pic.nBpp / 8;
    for (int y = 0; y < pic.nHeight; ++y) {
        // Each row starts a full stride after the last, so padding bytes past nWidth * bytes are
        // never written and keep whatever the picture was created with.
        unsigned char* row = pic.pBits.data() + y * pic.Stride(pic.nBitCount);
        for (int x = 0; x < pic.nWidth; ++x)
            for (int c = 0; c < bytes; ++c)
                row[x * bytes + c] =
                    static_cast<unsigned char>(testing_support::RouteSampleLevel(x, y, c));
    }
}

// Each test gets a fresh AppHarness, and the helpers below drive the processing panel the way the
// operator does: through its tree, its parameter edits and key presses.
class Page1Test : public ::testing::Test {
  protected:
    CPage1& Page() { return *h.Frame().Page1(); }
    CPicture0& Pic(int i) { return h.G().pPictures[i]; }

    // Picture 0 is processed by the panel; picture 1, the same, takes the direct call.
    void AddTwins(int bits) {
        h.AddPicture(bits, 23, 17, "a");
        h.AddPicture(bits, 23, 17, "b");
        FillSample(Pic(0));
        FillSample(Pic(1));
        // The panel's runs act on picture 0, which the tests then read; picture 1 stays untouched
        // for the direct calls.
        h.G().nCurPicture = 0;
    }

    // Both edits are always set, so an empty string leaves a parameter blank, which is how the
    // refusal cases give an empty P1.
    void SetParams(const char* p1, const char* p2) {
        h.Frame().ParamEdit(platform::kCtlParam1)->setText(QString::fromUtf8(p1));
        h.Frame().ParamEdit(platform::kCtlParam2)->setText(QString::fromUtf8(p2));
    }

    // Selects the item of the code and double-clicks it.
    void Run(int code) {
        // ASSERT_NE in this void helper returns only from Run; the calling test goes on after the
        // failure is recorded.
        QTreeWidgetItem* item = Page().FindItem(code);
        ASSERT_NE(item, nullptr) << code;
        Page().Tree()->setCurrentItem(item);
        // The double-click signal is emitted directly, with the item made current first, so the
        // run starts without a mouse event.
        emit Page().Tree()->itemDoubleClicked(item, 0);
    }

    // The key goes to the tree widget, where F3 and F4 are expected to be handled.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Page().Tree(), &press);
    }

    AppHarness h;
};

// The labels from an item up to the root, and from a group up to the root.
std::vector<std::string> LabelPath(const QTreeWidgetItem* item) {
    std::vector<std::string> path;
    // The path runs from the item itself up to the root, leaf first, so it lines up with the
    // second overload below.
    for (; item; item = item->parent()) path.push_back(item->text(0).toStdString());
    return path;
}
std::vector<std::string> LabelPath(const ProcessingFunction& f) {
    // The same order as the item path: the operation's label, then each group up through its
    // parents, ending at the root group.
    std::vector<std::string> path{f.label};
    for (const ProcessingGroup* g = f.group; g; g = g->parent) path.push_back(g->label);
    return path;
}

TEST_F(Page1Test, TreeHoldsTheOperationsInTheirGroupsInListOrder) {
    QTreeWidget* tree = Page().Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    std::vector<const QTreeWidgetItem*> functions;
    // Items with a nonzero code are operations and must be leaves; items with code 0 are groups
    // and must hold something, and every item must carry an icon.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        const std::string text = item->text(0).toStdString();
        EXPECT_FALSE(item->icon(0).isNull()) << text;
        if (CPage1::ItemCode(item) != 0) {
            EXPECT_EQ(item->childCount(), 0) << text;
            functions.push_back(item);
        } else {
            EXPECT_GT(item->childCount(), 0) << "a group without operations: " << text;
        }
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    walk(tree->topLevelItem(0));

    // Depth first, the operations come in the list's order, each under its own groups.
    const auto list = ProcessingFunctions();
    // Only the operations are collected, so this count equals the list's size only if no operation
    // is missing or repeated in the tree.
    ASSERT_EQ(functions.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(CPage1::ItemCode(functions[i]), list[i].code) << list[i].label;
        EXPECT_EQ(LabelPath(functions[i]), LabelPath(list[i]));
        // FindItem must return the very item found by the walk, not just one with the same code.
        EXPECT_EQ(Page().FindItem(list[i].code), functions[i]);
    }

    // The root is open on its groups; the groups are closed.
    std::set<const ProcessingGroup*> topGroups;
    for (const ProcessingFunction& f : list) {
        const ProcessingGroup* g = f.group;
        while (g->parent && g->parent->parent) g = g->parent;
        // A group with no parent is the root itself, reached only by an operation placed straight
        // under the root, and it is not one of the root's child groups.
        if (g->parent) topGroups.insert(g);
    }
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), kProcessingRoot.label);
    EXPECT_TRUE(root->isExpanded());
    // With the literal list in the next test this is four: binary processing, rotation, linear and
    // nonlinear filters.
    ASSERT_EQ(static_cast<std::size_t>(root->childCount()), topGroups.size());
    for (int i = 0; i < root->childCount(); ++i) EXPECT_FALSE(root->child(i)->isExpanded()) << i;
    // The run button exists but is hidden; the later test clicks it anyway to check that it runs
    // the selected item.
    EXPECT_FALSE(Page().RunButton()->isVisibleTo(&Page()));
    EXPECT_EQ(Page().RunButton()->text(), QStringLiteral("Выполнить"));
    EXPECT_TRUE(Page().InfoText().isEmpty());
}

// The tree as the operator reads it, written out here rather than taken from the operations table:
// depth below the root, text (its spacing included) and code, depth first.
TEST_F(Page1Test, TreeReadsAsTheLiteralList) {
    struct Row {
        int depth;
        std::string text;
        int code;
    };
    const std::vector<Row> want = {
        {0, "Обработка и геометрические преобразования", 0},
        {1, "Бинарная обработка", 0},
        {2, "Превышение порога (P1)", 10},
        {2, "Превышение порога (два порога) (P1 P2)", 11},
        {2, "Дифференцирование (P1)", 12},
        {2, "Контур (P1)", 13},
        {1, "Вращение изображения", 0},
        {2, "Произвольное вращение изображения (P1)", 30},
        {2, "Произвольное вращение изображения (оптимальное)(P1)", 31},
        {2, "90 град. по часовой стрелке", 32},
        {2, "90 град. против часовой стрелке", 33},
        {2, "Зеркало Y", 34},
        {2, "Зеркало X", 35},
        {1, "Линейные фильтры", 0},
        {2, "Усреднение (прямоугольник) (P1)", 65},
        {2, "Фильтрация по маске", 0},
        {3, "Шумоподавляющий фильтр 1", 70},
        {3, "Шумоподавляющий фильтр 2", 71},
        {3, "Высокочастотный фильтр 1", 72},
        {3, "Высокочастотный фильтр 2", 73},
        {3, "Высокочастотный фильтр 3", 74},
        {3, "Север", 75},
        {3, "Северо - восток", 76},
        {3, "Восток", 77},
        {1, "Нелинейные фильтры", 0},
        {2, "Медианный фильтр (P1)", 90},
        {2, "Алгоритм Робертса", 91},
        {2, "Алгоритм Собела", 92},
        {2, "Градиент (матрица 5 х 5)", 93},
        {2, "Инверсия", 94},
        {2, "Вычитание смещенного изображения", 0},
        {3, "Смещение по X (восток) (P2)", 110},
        {3, "Смещение по -X (запад) (P2)", 111},
        {3, "Смещение по Y (север) (P2)", 112},
        {3, "Смещение по -Y (юг) (P2)", 113},
        {3, "Смещение по X и Y (северо - восток) (P2)", 114},
        {3, "Смещение по X и -Y (юго - восток) (P2)", 115},
        {3, "Смещение по -X и Y (северо - запад) (P2)", 116},
        {3, "Смещение по -X и -Y (юго - запад) (P2)", 117},
    };
    std::vector<Row> got;
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item,
                                                                int depth) {
        // Groups show code 0 here, as ItemCode gives for items that are not operations.
        got.push_back({depth, item->text(0).toStdString(), CPage1::ItemCode(item)});
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    ASSERT_EQ(Page().Tree()->topLevelItemCount(), 1);
    walk(Page().Tree()->topLevelItem(0), 0);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].depth, want[i].depth) << i << " " << want[i].text;
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].code, want[i].code) << i << " " << want[i].text;
    }
}

TEST_F(Page1Test, EachCodeReachesItsRoutineWithItsArguments) {
    for (const testing_support::FunctionRoute& c : testing_support::FunctionRoutes()) {
        // FunctionRoutes supplies each case: the code, bit depth, P1 and P2, and two callables,
        // one that should match the panel's run and one that should not.
        SCOPED_TRACE(c.Trace());
        // Pictures are cleared for each case so the twins are always pictures 0 and 1 and the
        // third one added is picture 2.
        h.Doc().DeleteAllPictures();
        AddTwins(c.bits);
        SetParams(c.p1, c.p2);
        Run(c.code);
        EXPECT_TRUE(h.Ui().messages.empty());

        ASSERT_TRUE(h.Doc().AddNewPicture(c.bits, 23, 17));
        FillSample(Pic(2));
        CPicture0& direct = Pic(1);
        CPicture0& alternative = Pic(2);
        for (CPicture0* p : {&direct, &alternative}) {
            // The panel's run sets picture 0's rectangle to the whole picture when no area is
            // marked, as the marked-area test checks, so the direct calls are given the same
            // rectangle.
            p->nRoiX1 = p->nRoiY1 = 0;
            p->nRoiX2 = p->nWidth;
            p->nRoiY2 = p->nHeight;
        }
        c.expected(h.G(), direct);
        c.other(h.G(), alternative);
        // If the expected and the other routine gave the same bytes, matching picture 0 would
        // prove nothing about which routine the code reaches.
        ASSERT_NE(PixelsOf(direct), PixelsOf(alternative)) << "the case cannot tell";
        // Width and height are checked separately, since PixelsOf's length already depends on them
        // and a size mismatch would otherwise show only as unequal byte vectors.
        EXPECT_EQ(Pic(0).nWidth, direct.nWidth);
        EXPECT_EQ(Pic(0).nHeight, direct.nHeight);
        EXPECT_EQ(PixelsOf(Pic(0)), PixelsOf(direct));
        // Each run through the panel leaves exactly one undo step.
        EXPECT_EQ(Pic(0).nUndo, 1);
    }
}

TEST_F(Page1Test, RunShowsTheTimeAndKeepsTheResultForRedo) {
    AddTwins(8);
    const Pixels before = PixelsOf(Pic(0));
    SetParams("100", "");
    Run(10);
    // The info line must read like "T: 0.012 сек ": digits, a point, exactly three decimals, then
    // a trailing space.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T: \\d+\\.\\d{3} сек $"))
                    .match(Page().InfoText())
                    .hasMatch())
        << Page().InfoText().toStdString();
    // A wait depth back at 0 shows the wait state opened for the run was closed again.
    EXPECT_EQ(h.Ui().waitDepth, 0);
    EXPECT_TRUE(h.Ui().messages.empty());
    // Slot 0 holds the picture before the run; the result goes to slot 1 (above the level) when
    // an undo leaves it, and a redo brings it back.
    const Pixels result = PixelsOf(Pic(0));
    EXPECT_EQ(Pic(0).nUndo, 1);
    EXPECT_TRUE(Pic(0).bUndoValid[0]);
    EXPECT_EQ(Pixels(Pic(0).pUndo[0].data(), Pic(0).pUndo[0].data() + before.size()), before);
    // One result is kept above the current level for redo once an undo frees it.
    EXPECT_EQ(Pic(0).nRedoPending, 1);
    h.Router().Send(platform::kCmdUndo);
    EXPECT_EQ(PixelsOf(Pic(0)), before);
    // After the undo, slot 1 must hold the run's result, which is what the redo below restores.
    ASSERT_TRUE(Pic(0).bUndoValid[1]);
    EXPECT_EQ(Pixels(Pic(0).pUndo[1].data(), Pic(0).pUndo[1].data() + before.size()), result);
    h.Router().Send(platform::kCmdRedo);
    EXPECT_EQ(PixelsOf(Pic(0)), result);
    EXPECT_EQ(Pic(0).nUndo, 1);
}

TEST_F(Page1Test, RootGroupsAndNoPictureRunNothing) {
    SetParams("100", "");
    // With no picture loaded, running code 10 leaves even the info line untouched.
    Run(10);  // no picture yet
    EXPECT_TRUE(Page().InfoText().isEmpty());
    AddTwins(8);
    const Pixels before = PixelsOf(Pic(0));
    QTreeWidget* tree = Page().Tree();
    for (QTreeWidgetItem* item :
         {tree->topLevelItem(0), tree->topLevelItem(0)->child(1), Page().FindItem(94)->parent()}) {
        tree->setCurrentItem(item);
        emit tree->itemDoubleClicked(item, 0);
        Page().RunButton()->click();
    }
    tree->setCurrentItem(nullptr);
    // With no current item, the run slot is called directly and must also do nothing.
    Page().OnButtonRun();
    EXPECT_TRUE(Page().InfoText().isEmpty());
    EXPECT_EQ(PixelsOf(Pic(0)), before);
    EXPECT_EQ(Pic(0).nUndo, 0);
    EXPECT_TRUE(h.Ui().messages.empty());
    // The hidden button runs the selected function.
    tree->setCurrentItem(Page().FindItem(94));
    // After all the refusals, selecting an operation and clicking the hidden button does change
    // the picture.
    Page().RunButton()->click();
    EXPECT_NE(PixelsOf(Pic(0)), before);
}

// Refused parameters: a message, and nothing changes.
TEST_F(Page1Test, RefusalsSaySoAndChangeNothing) {
    struct Case {
        int code;
        const char* p1;
        const char* p2;
        const char* message;
    } cases[] = {
        {65, "-3", "", platform::msg::kSmoothingWidth},
        {65, "-2", "", platform::msg::kSmoothingWidth},
        {65, "0", "", platform::msg::kSmoothingWidth},
        {65, "", "", platform::msg::kSmoothingWidth},
    };
    AddTwins(8);
    SetParams("100", "");
    // A successful run first, so there is an undo step, a redo result and an info line that the
    // refusals must leave as they are.
    Run(94);
    const QString info = Page().InfoText();
    const Pixels before = PixelsOf(Pic(0));
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ", P1 " + c.p1);
        h.Ui().messages.clear();
        SetParams(c.p1, c.p2);
        Run(c.code);
        ASSERT_EQ(h.Ui().messages.size(), 1u);
        EXPECT_EQ(h.Ui().messages[0], c.message);
        EXPECT_EQ(PixelsOf(Pic(0)), before);
        EXPECT_EQ(Pic(0).nUndo, 1);
        // A refused run must not drop the result kept above the current level.
        EXPECT_EQ(Pic(0).nRedoPending, 1) << "the result of the last run stays for redo";
        EXPECT_EQ(Page().InfoText(), info);
        EXPECT_EQ(h.Ui().waitDepth, 0);
    }
}

TEST_F(Page1Test, AnEmptyMaskRecordIsRefusedAndChangesNothing) {
    // The table as start-up reads it from a file whose fourth record has no weights.
    const std::string path = MaskFilePath(h.G());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileBytes(path, bytes, kMaskFileSize));
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kMaskFileSize));
    // Zeroes 36 bytes (nine 4-byte values) starting 36 bytes into the record at index 3; codes 70
    // to 77 map to records 0 to 7, so code 73 uses this record and code 72 its neighbour.
    std::fill_n(bytes.begin() + 3 * kMaskFilterSize + 36, 9 * 4, 0);
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
    // The table is read back into the global state, so the panel sees the emptied record without a
    // restart.
    ASSERT_TRUE(ReadMaskFile(h.G(), path));
    AddTwins(8);
    SetParams("100", "");
    Run(94);
    Run(94);
    ASSERT_TRUE(h.View().CanUndoStep());
    // Two runs then one undo leave level 1 with a step above it, the case where a careless run
    // would wipe redo.
    h.Router().Send(platform::kCmdUndo);  // level 1, the second run's result kept for redo
    const QString info = Page().InfoText();
    const Pixels before = PixelsOf(Pic(0));
    Run(73);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0], platform::msg::kMaskEmpty);
    EXPECT_EQ(PixelsOf(Pic(0)), before);
    EXPECT_EQ(Pic(0).nUndo, 1);
    // Slot 2 holds the second run's result; the refused run must keep it.
    EXPECT_TRUE(Pic(0).bUndoValid[2]) << "the redo step stays";
    EXPECT_EQ(Page().InfoText(), info);
    EXPECT_TRUE(h.View().CanRedoStep());
    // Its neighbour with weights runs.
    Run(72);
    // Still the single message from code 73: the run of 72 adds none.
    EXPECT_EQ(h.Ui().messages.size(), 1u);
    // A run from level 1 goes up to level 2, so code 72's weights were accepted.
    EXPECT_EQ(Pic(0).nUndo, 2);
}

TEST_F(Page1Test, ThresholdInTheGreyViewSaysNothingChanged) {
    AddTwins(24);
    // Channel 4 with a refreshed display copy is the grey view, in which thresholds 10 and 11
    // leave the bytes unchanged.
    Pic(0).nChannel = 4;
    UpdateDisplayCopy(Pic(0));
    const Pixels before = PixelsOf(Pic(0));
    SetParams("100", "120");
    for (int code : {10, 11}) {
        Run(code);
        EXPECT_EQ(Page().InfoText(), QStringLiteral("Изображение не изменилось")) << code;
        EXPECT_EQ(PixelsOf(Pic(0)), before);
        // An unchanged picture must not push a step, so Undo stays disabled.
        EXPECT_EQ(Pic(0).nUndo, 0) << "no empty step to undo";
        EXPECT_FALSE(h.Action(platform::kCmdUndo)->isEnabled());
    }
    EXPECT_TRUE(h.Ui().messages.empty());
    // In the red view the same threshold changes the red bytes and shows its time.
    Pic(0).nChannel = 1;
    Run(10);
    EXPECT_TRUE(Page().InfoText().startsWith(QStringLiteral("T: ")));
    EXPECT_EQ(Pic(0).nUndo, 1);
}

TEST_F(Page1Test, ThreeRunsThenTwoUndosAndTwoRedos) {
    AddTwins(8);
    std::vector<Pixels> states{PixelsOf(Pic(0))};
    const struct {
        int code;
        const char* p1;
    } runs[] = {{65, "3"}, {94, ""}, {10, "100"}};
    for (const auto& r : runs) {
        SetParams(r.p1, "");
        Run(r.code);
        states.push_back(PixelsOf(Pic(0)));
        // Every run must change the picture, or the undo and redo checks below could not tell the
        // states apart.
        EXPECT_NE(states.back(), states[states.size() - 2]) << r.code;
    }
    EXPECT_EQ(Pic(0).nUndo, 3);
    QAction* undo = h.Action(platform::kCmdUndo);
    QAction* redo = h.Action(platform::kCmdRedo);
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // Undo is taken once through the action and once through the router, so both paths are
    // covered.
    undo->trigger();
    EXPECT_EQ(PixelsOf(Pic(0)), states[2]);
    EXPECT_EQ(Pic(0).nUndo, 2);
    h.Router().Send(platform::kCmdUndo);
    EXPECT_EQ(PixelsOf(Pic(0)), states[1]);
    EXPECT_EQ(Pic(0).nUndo, 1);
    EXPECT_TRUE(h.Action(platform::kCmdRedo)->isEnabled());

    redo->trigger();
    EXPECT_EQ(PixelsOf(Pic(0)), states[2]);
    EXPECT_EQ(Pic(0).nUndo, 2);
    h.Router().Send(platform::kCmdRedo);
    EXPECT_EQ(PixelsOf(Pic(0)), states[3]);
    EXPECT_EQ(Pic(0).nUndo, 3);
    EXPECT_FALSE(h.Action(platform::kCmdRedo)->isEnabled());
    // At the top level, redo has nothing above it and leaves the picture and level alone.
    h.Router().Send(platform::kCmdRedo);  // nothing above: nothing changes
    EXPECT_EQ(PixelsOf(Pic(0)), states[3]);
    EXPECT_EQ(Pic(0).nUndo, 3);

    // An overlay mode disables both.
    h.G().bTransparency = 1;
    EXPECT_FALSE(h.Action(platform::kCmdUndo)->isEnabled());
    h.Router().Send(platform::kCmdUndo);
    EXPECT_EQ(Pic(0).nUndo, 3);
    h.G().bTransparency = 0;

    // Undo at level 0 does nothing.
    for (int i = 0; i < 3; ++i) h.Router().Send(platform::kCmdUndo);
    EXPECT_EQ(PixelsOf(Pic(0)), states[0]);
    EXPECT_EQ(Pic(0).nUndo, 0);
    EXPECT_FALSE(h.Action(platform::kCmdUndo)->isEnabled());
    // A fourth undo at level 0 changes nothing.
    h.Router().Send(platform::kCmdUndo);
    EXPECT_EQ(PixelsOf(Pic(0)), states[0]);
    EXPECT_EQ(Pic(0).nUndo, 0);
}

// Only a current rectangle figure in the marked-area mode narrows the run.
TEST_F(Page1Test, MarkedAreaTakesTheCurrentRectangleFigureOnly) {
    struct Case {
        int marked;
        int figure;  // -1: none
        int x1, y1, x2, y2;
    } cases[] = {
        {1, kFigRectangle, 3, 2, 10, 8},
        {1, kFigEllipse, 0, 0, 23, 17},
        {1, -1, 0, 0, 23, 17},
        {0, kFigRectangle, 0, 0, 23, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("marked " + std::to_string(c.marked) + ", figure " + std::to_string(c.figure));
        h.Doc().DeleteAllPictures();
        AddTwins(8);
        if (c.figure >= 0) {
            h.G().figWork.nType = c.figure;
            h.G().figWork.nX1 = 10;  // corners in any order
            h.G().figWork.nY1 = 8;
            h.G().figWork.nX2 = 3;
            h.G().figWork.nY2 = 2;
            h.Doc().AddFig();
        }
        h.G().bMarkedArea = c.marked;
        // A stale rectangle of 1 to 4 is set first, so each case proves the run replaces it
        // instead of keeping it.
        Pic(0).nRoiX1 = Pic(0).nRoiY1 = 1;  // a stale rectangle from an earlier operation
        Pic(0).nRoiX2 = Pic(0).nRoiY2 = 4;
        Run(94);
        EXPECT_EQ(Pic(0).nRoiX1, c.x1);
        EXPECT_EQ(Pic(0).nRoiY1, c.y1);
        EXPECT_EQ(Pic(0).nRoiX2, c.x2);
        EXPECT_EQ(Pic(0).nRoiY2, c.y2);
        Pic(1).nRoiX1 = c.x1;
        Pic(1).nRoiY1 = c.y1;
        Pic(1).nRoiX2 = c.x2;
        Pic(1).nRoiY2 = c.y2;
        // Inverting picture 1 over the expected rectangle must give exactly the bytes the panel
        // produced in picture 0.
        InvertPicture(Pic(1));
        EXPECT_EQ(PixelsOf(Pic(0)), PixelsOf(Pic(1)));
    }
}

TEST_F(Page1Test, F3HidesFiguresAndF4SwitchesLabels) {
    Key(Qt::Key_F3);
    Key(Qt::Key_F4);
    // With no picture, neither key changes the flags.
    EXPECT_EQ(h.G().bHideFigures, 0) << "no picture: nothing changes";
    EXPECT_EQ(h.G().bLabelsOff, 0);

    h.AddPicture(8, 20, 10);
    // Two figures, so the label switch is checked on each figure and not only on the first.
    h.Doc().AddFig();
    h.Doc().AddFig();
    Key(Qt::Key_F3);
    EXPECT_EQ(h.G().bHideFigures, 1);
    Key(Qt::Key_F3);
    EXPECT_EQ(h.G().bHideFigures, 0);
    Key(Qt::Key_F4);
    EXPECT_EQ(h.G().bLabelsOff, 1);
    // F4 sets bNoLabels on every figure of the picture, along with the global flag.
    for (const CFig& f : Pic(0).figs) EXPECT_EQ(f.bNoLabels, 1);
    Key(Qt::Key_F4);
    EXPECT_EQ(h.G().bLabelsOff, 0);
    for (const CFig& f : Pic(0).figs) EXPECT_EQ(f.bNoLabels, 0);
    // F5 must change neither flag.
    Key(Qt::Key_F5);
    EXPECT_EQ(h.G().bHideFigures, 0);
    EXPECT_EQ(h.G().bLabelsOff, 0);
}

}  // namespace
