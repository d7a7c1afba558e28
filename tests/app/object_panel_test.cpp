// The object-finding panel in the running program, headless: its parameters and the state
// block, the searches, the tree's functions and their undo, deleting, the check boxes, .rct
// files, and the objects the view draws.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <tuple>

#include "app_harness.h"
#include "panels/page3.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "processing/object_list.h"
#include "processing/object_list_file.h"
#include "support/object_maker.h"

namespace {

using testing_support::kThreeBlobs;
using testing_support::ObjectBox;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

class ObjectPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Router().SetAfterCommand([this](int id) {
            if (id == platform::kCmdRedraw) ++redraws;
        });
    }

    CPage3& Page() { return *h.Frame().Page3(); }
    CPicture0& Pic(int i = 0) { return h.G().pPictures[i]; }
    void Click(int id) { Page().Button(id)->click(); }
    void SetEdit(int id, const QString& text) { Page().Edit(id)->setText(text); }
    QString Info() { return Page().InfoLabel()->text(); }

    // Adds an 8-bit picture drawn as text, first string the top row: '#' level 200 on level 10.
    void AddDrawn(const std::vector<std::string>& rows) {
        const CPicture0 drawn = testing_support::Picture8(rows);
        h.AddPicture(8, drawn.nWidth, drawn.nHeight);
        CPicture0& pic = Pic(h.G().nPictures - 1);
        std::copy(drawn.pBits.begin(), drawn.pBits.end(), pic.pBits.begin());
        redraws = 0;  // the document's own redraw for the new picture
    }

    // Parameters for a search at threshold 100 that keeps every region.
    void SetSearch(int start, int step, int count) {
        SetEdit(CPage3::kCtlThresholdStart, QString::number(start));
        SetEdit(CPage3::kCtlThresholdStep, QString::number(step));
        SetEdit(CPage3::kCtlThresholdCount, QString::number(count));
        SetEdit(CPage3::kCtlAreaMin, QStringLiteral("-1"));
        SetEdit(CPage3::kCtlAreaMax, QStringLiteral("1000"));
    }

    void SetList(CPicture0& pic, const std::vector<CObjRect>& list) {
        ASSERT_TRUE(EnsureObjectBlock(pic));
        pic.nObjects = 0;
        for (const CObjRect& r : list) ASSERT_TRUE(AppendObject(pic, r));
    }

    std::vector<int> Xs(const CPicture0& pic) {
        std::vector<int> out;
        for (const CObjRect& r : ObjectList(pic)) out.push_back(r.x1);
        return out;
    }

    void DoubleClick(int code) {
        QTreeWidgetItem* item = Page().TreeItem(code);
        ASSERT_NE(item, nullptr);
        Page().Tree()->setCurrentItem(item);
        emit Page().Tree()->itemDoubleClicked(item, 0);
    }

    AppHarness h;
    int redraws = 0;
};

TEST_F(ObjectPanelTest, OpensOnItsTabWithTheParametersShownAndObjectsShown) {
    QTabWidget* tab = h.Frame().TabControl(platform::kCtlTab1);
    EXPECT_EQ(tab->tabText(tab->indexOf(&Page())), QStringLiteral("Прямоуг."));
    EXPECT_EQ(h.G().bShowObjects, 1);
    EXPECT_TRUE(Page().CheckBox(CPage3::kCtlShowObjects)->isChecked());
    // The shipped parameter file's values.
    const std::pair<int, const char*> shown[] = {
        {CPage3::kCtlThresholdStart, "50"},
        {CPage3::kCtlThresholdStep, "20"},
        {CPage3::kCtlThresholdCount, "10"},
        {CPage3::kCtlAreaMin, "10"},
        {CPage3::kCtlAreaMax, "100000"},
        {CPage3::kCtlDelta, "5"},
        {CPage3::kCtlQ, "2"},
        {CPage3::kCtlManualWidth, "20"},
        {CPage3::kCtlManualHeight, "20"},
    };
    for (const auto& [id, text] : shown) EXPECT_EQ(Page().Edit(id)->text(), text) << id;
    EXPECT_TRUE(Info().isEmpty());
    // The tree: the root and its five functions with their codes; "Выполнить" is hidden.
    QTreeWidget* tree = Page().Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Функции обработки"));
    EXPECT_EQ(root->data(0, Qt::UserRole).toInt(), 0);
    const std::pair<int, const char*> functions[] = {
        {10, "Селекция по площади. Smin, Smax"},
        {11, "Определения числа совпадений (минимум). Delta"},
        {12, "Определения числа совпадений (максимум). Delta"},
        {13, "Определения числа совпадений (средний). Delta"},
        {14, "Удаление по числу (q). q"},
    };
    ASSERT_EQ(root->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root->child(i)->text(0), QString::fromUtf8(functions[i].second));
        EXPECT_EQ(root->child(i)->data(0, Qt::UserRole).toInt(), functions[i].first);
        EXPECT_FALSE(root->child(i)->icon(0).isNull());
    }
    EXPECT_FALSE(Page().Button(CPage3::kCtlRun)->isVisibleTo(&Page()));
    EXPECT_TRUE(Page().Button(CPage3::kCtlFindOne)->isVisibleTo(&Page()));
}

TEST_F(ObjectPanelTest, ParametersGoToTheStateBlockAndComeBack) {
    AddDrawn(kThreeBlobs);
    const int ids[] = {CPage3::kCtlDelta,
                       CPage3::kCtlAreaMin,
                       CPage3::kCtlAreaMax,
                       CPage3::kCtlThresholdStart,
                       CPage3::kCtlThresholdStep,
                       CPage3::kCtlThresholdCount,
                       CPage3::kCtlQ,
                       CPage3::kCtlManualWidth,
                       CPage3::kCtlManualHeight};
    for (int i = 0; i < 9; ++i) SetEdit(ids[i], QString::number(-3 + 7 * i));
    SetEdit(CPage3::kCtlManualHeight, QStringLiteral("  42 "));
    ASSERT_TRUE(Page().DialogToParams(h.G()));
    const ParamRecord& p = h.G().params;
    EXPECT_EQ(
        (std::vector<int>{p.nDelta, p.nAreaMin, p.nAreaMax, p.nThresholdStart, p.nThresholdStep,
                          p.nThresholdCount, p.nQ, p.nManualObjWidth, p.nManualObjHeight}),
        (std::vector<int>{-3, 4, 11, 18, 25, 32, 39, 46, 42}));

    // A field without an integer stops the command before anything is copied or searched.
    SetEdit(CPage3::kCtlAreaMax, QStringLiteral("12a"));
    SetEdit(CPage3::kCtlDelta, QStringLiteral("77"));
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(h.Ui().messages, (std::vector<std::string>{"Введите целое число."}));
    EXPECT_EQ(h.G().params.nDelta, -3);
    EXPECT_EQ(Pic().nObjects, 0);
    EXPECT_EQ(redraws, 0);
    SetEdit(CPage3::kCtlAreaMax, QStringLiteral("99999999999"));  // beyond 32 bits
    EXPECT_FALSE(Page().DialogToParams(h.G()));

    // Fields outside the limits a parameter file keeps are refused the same way: a series of
    // 2^31 - 1 thresholds or a step of 0 would freeze the search.
    SetEdit(CPage3::kCtlAreaMax, QStringLiteral("11"));
    const std::tuple<int, const char*, const char*> limits[] = {
        {CPage3::kCtlThresholdStep, "0", "Введите целое число от 1 до 255."},
        {CPage3::kCtlThresholdCount, "2147483647", "Введите целое число от 0 до 255."},
        {CPage3::kCtlAreaMin, "-2", "Введите целое число от -1 до 2147483647."},
        {CPage3::kCtlAreaMax, "-1", "Введите целое число от 0 до 2147483647."},
        {CPage3::kCtlQ, "-5", "Введите целое число от 0 до 2147483647."},
        {CPage3::kCtlManualWidth, "-100000", "Введите целое число от 0 до 2147483647."},
        {CPage3::kCtlManualHeight, "-1", "Введите целое число от 0 до 2147483647."},
    };
    for (const auto& [id, text, why] : limits) {
        const QString before = Page().Edit(id)->text();
        SetEdit(id, QString::fromUtf8(text));
        h.Ui().messages.clear();
        Click(CPage3::kCtlFindSeries);
        EXPECT_EQ(h.Ui().messages, (std::vector<std::string>{why})) << text;
        EXPECT_EQ(h.G().params.nDelta, -3) << text;
        EXPECT_EQ(redraws, 0) << text;
        SetEdit(id, before);
    }
    h.Ui().messages.clear();

    // A parameter file read later is shown by the page.
    h.G().params.nThresholdStart = 123;
    h.G().params.nQ = 4;
    Page().ParamsToDialog(h.G());
    EXPECT_EQ(Page().Edit(CPage3::kCtlThresholdStart)->text(), QStringLiteral("123"));
    EXPECT_EQ(Page().Edit(CPage3::kCtlQ)->text(), QStringLiteral("4"));
    EXPECT_EQ(Page().Edit(CPage3::kCtlAreaMax)->text(), QStringLiteral("11"));
}

TEST_F(ObjectPanelTest, CommandsNeedAPicture) {
    for (int id :
         {CPage3::kCtlFindOne, CPage3::kCtlFindSeries, CPage3::kCtlUndo, CPage3::kCtlDeleteAll,
          CPage3::kCtlDeleteMarked, CPage3::kCtlLoad, CPage3::kCtlSave, CPage3::kCtlRun})
        Click(id);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(h.Ui().dialogs.empty());
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_TRUE(Info().isEmpty());
}

TEST_F(ObjectPanelTest, OneThresholdFindsOnTheWholePictureAndReportsTimeAndCount) {
    AddDrawn(kThreeBlobs);
    Pic().nRoiX1 = 3;  // stale: the search sets the rectangle first
    Pic().nRoiX2 = 4;
    SetSearch(100, 0, 0);
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(Pic().nRoiX1, 0);
    EXPECT_EQ(Pic().nRoiX2, 10);
    EXPECT_EQ(Pic().nRoiY2, 6);
    EXPECT_EQ(Pic().nObjects, 3);
    EXPECT_EQ(Pic().pObjects.size(), static_cast<std::size_t>(kMaxObjects));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T: \\d+\\.\\d{3} сек Qrect: 3$"))
                    .match(Info())
                    .hasMatch())
        << Info().toStdString();
    EXPECT_EQ(Page().InfoLine(), Info());
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(h.Ui().waitDepth, 0);
    EXPECT_EQ(h.G().params.nThresholdStart, 100);

    // Without append mode the list starts again; with it the objects found stay and their
    // insides are skipped.
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(Pic().nObjects, 3);
    Pic().nObjects = 1;
    Page().CheckBox(CPage3::kCtlAppend)->click();
    EXPECT_EQ(h.G().bObjAppend, 1);
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{4, 7, 1}));
}

TEST_F(ObjectPanelTest, SeriesEmptiesTheListAndRunsEveryThreshold) {
    AddDrawn(kThreeBlobs);
    Page().CheckBox(CPage3::kCtlAppend)->click();  // ignored by a series
    SetSearch(50, 100, 2);                         // 50 finds three, 150 three more
    SetList(Pic(), {ObjectBox(90, 90, 91, 91, {.q = 1})});
    Click(CPage3::kCtlFindSeries);
    EXPECT_EQ(Pic().nObjects, 6);
    EXPECT_EQ(Pic().pObjects[3].Lim, 150);
    EXPECT_TRUE(Info().endsWith(QStringLiteral(" сек Qrect: 6")));
    SetEdit(CPage3::kCtlThresholdCount, QStringLiteral("0"));
    Click(CPage3::kCtlFindSeries);
    EXPECT_EQ(Pic().nObjects, 0);
    EXPECT_TRUE(Info().endsWith(QStringLiteral(" сек Qrect: 0")));
    EXPECT_EQ(redraws, 2);
}

TEST_F(ObjectPanelTest, AFullListIsReported) {
    // 250 x 250 single-pixel objects, more than a list holds.
    std::vector<std::string> rows(500, std::string(500, '.'));
    for (int y = 0; y < 500; y += 2)
        for (int x = 1; x < 500; x += 2) rows[y][x] = '#';
    AddDrawn(rows);
    SetSearch(100, 0, 0);
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(Pic().nObjects, kMaxObjects);
    EXPECT_TRUE(Info().endsWith(QStringLiteral("Qrect: 50000")));
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0],
              "Список объектов заполнен: в нём 50000 объектов. Поиск остановлен.");
    // Appending to the full list finds no room and says so again.
    Page().CheckBox(CPage3::kCtlAppend)->click();
    Click(CPage3::kCtlFindOne);
    EXPECT_EQ(Pic().nObjects, kMaxObjects);
    EXPECT_EQ(h.Ui().messages.size(), 2u);
}

TEST_F(ObjectPanelTest, TreeFunctionsUseTheParametersAndCanBeTakenBack) {
    AddDrawn(kThreeBlobs);
    // Centres (10, 10), (11, 10), (12, 11) with S2 10, 10, 20, and a lone one at (90, 90).
    const std::vector<CObjRect> group = {ObjectBox(9, 9, 11, 11, {.s2 = 10, .q = 1}),
                                         ObjectBox(10, 9, 12, 11, {.s2 = 10, .q = 1}),
                                         ObjectBox(11, 10, 13, 12, {.s2 = 20, .q = 1}),
                                         ObjectBox(89, 89, 91, 91, {.s2 = 5, .q = 1})};
    struct Case {
        int code;
        const char* delta;
        const char* areaMin;
        const char* areaMax;
        const char* q;
        std::vector<int> kept;
    } cases[] = {
        {CPage3::kFnFilterArea, "0", "4", "4", "0", {9, 10, 11, 89}},
        {CPage3::kFnFilterArea, "0", "5", "100", "0", {}},
        {CPage3::kFnMergeSmallest, "4", "0", "0", "0", {9, 89}},
        {CPage3::kFnMergeLargest, "4", "0", "0", "0", {11, 89}},
        {CPage3::kFnMergeMean, "4", "0", "0", "0", {9, 89}},
        {CPage3::kFnMergeMean, "0", "0", "0", "0", {9, 10, 11, 89}},
        {CPage3::kFnKeepByCount, "0", "0", "0", "1", {9, 10, 11, 89}},
        {CPage3::kFnKeepByCount, "0", "0", "0", "2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetList(Pic(), group);
        SetEdit(CPage3::kCtlDelta, QString::fromUtf8(c.delta));
        SetEdit(CPage3::kCtlAreaMin, QString::fromUtf8(c.areaMin));
        SetEdit(CPage3::kCtlAreaMax, QString::fromUtf8(c.areaMax));
        SetEdit(CPage3::kCtlQ, QString::fromUtf8(c.q));
        const int before = redraws;
        DoubleClick(c.code);
        EXPECT_EQ(Xs(Pic()), c.kept);
        EXPECT_EQ(Info(), QStringLiteral("Qrect: %1 ").arg(c.kept.size()));
        EXPECT_EQ(redraws, before + 1);
        // "Отменить" brings the list of before the function back.
        Pic().nObjects = 0;
        Click(CPage3::kCtlUndo);
        EXPECT_EQ(Xs(Pic()), (std::vector<int>{9, 10, 11, 89}));
        EXPECT_EQ(Info(), QStringLiteral("Qrect: 4 "));
    }
    // The root does nothing and keeps the saved list; a search does not replace it either.
    SetList(Pic(), {ObjectBox(1, 1, 2, 2, {.q = 1})});
    DoubleClick(CPage3::kFnRoot);
    SetSearch(100, 0, 0);
    Click(CPage3::kCtlFindOne);
    Click(CPage3::kCtlUndo);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{9, 10, 11, 89}));
    // With nothing selected "Выполнить" does nothing.
    Page().Tree()->clearSelection();
    SetList(Pic(), {ObjectBox(1, 1, 2, 2, {.q = 1})});
    Click(CPage3::kCtlRun);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{1}));
}

TEST_F(ObjectPanelTest, DeletingAllOrTheMarkedOnes) {
    AddDrawn(kThreeBlobs);
    SetList(Pic(), {ObjectBox(1, 1, 2, 2, {.q = 1, .marked = 1}), ObjectBox(3, 3, 4, 4, {.q = 1}),
                    ObjectBox(5, 5, 6, 6, {.q = 1, .marked = 1})});
    Click(CPage3::kCtlDeleteMarked);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{3}));
    EXPECT_EQ(Info(), QStringLiteral("Qrect: 1 "));
    Click(CPage3::kCtlDeleteAll);
    EXPECT_EQ(Pic().nObjects, 0);
    EXPECT_TRUE(Pic().pObjects);  // the block stays
    EXPECT_EQ(Info(), QStringLiteral("Qrect: 0 "));
    EXPECT_EQ(redraws, 2);
}

TEST_F(ObjectPanelTest, CheckBoxesSetTheStateBlock) {
    AddDrawn(kThreeBlobs);
    AddDrawn(kThreeBlobs);
    h.G().nCurPicture = 1;
    Page().CheckBox(CPage3::kCtlShowObjects)->click();
    EXPECT_EQ(h.G().bShowObjects, 0);
    EXPECT_EQ(redraws, 1);
    Page().CheckBox(CPage3::kCtlCrosses)->click();
    EXPECT_EQ(h.G().bObjCrosses, 1);
    EXPECT_EQ(Pic(1).bObjCrosses, 1);
    EXPECT_EQ(Pic(0).bObjCrosses, 0);
    EXPECT_EQ(redraws, 2);
    Page().CheckBox(CPage3::kCtlAppend)->click();
    Page().CheckBox(CPage3::kCtlManual)->click();
    EXPECT_EQ(h.G().bObjAppend, 1);
    EXPECT_EQ(h.G().bObjManual, 1);
    EXPECT_EQ(redraws, 2);
    Page().CheckBox(CPage3::kCtlManual)->click();
    EXPECT_EQ(h.G().bObjManual, 0);
}

TEST(ObjectPanelNames, SaveNameKeepsAThreeLetterExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/objs", "/d/objs.rct"},     {"/d/objs.rct", "/d/objs.rct"},
        {"/d/pic.bmp", "/d/pic.bmp"},   {"/d/pic.tiff", "/d/pic.tiff.rct"},
        {"/d/pic.ab", "/d/pic.ab.rct"}, {"/d/файл.бмп", "/d/файл.бмп"},
        {"/d/файл", "/d/файл.rct"},     {"a", "a.rct"},
    };
    for (const auto& [chosen, saved] : cases) EXPECT_EQ(CPage3::RctSavePath(chosen), saved);
}

TEST_F(ObjectPanelTest, SaveWritesTheListUnmarkedAndKeepsTheMarks) {
    AddDrawn(kThreeBlobs);
    // Both inside the 10 x 6 picture, as a loaded list must be.
    SetList(Pic(), {ObjectBox(1, 2, 3, 4, {.s2 = 4, .q = 1, .marked = 1}),
                    ObjectBox(5, 1, 7, 5, {.s2 = 4, .q = 3})});
    const auto dir = h.Folder();
    h.Ui().files.push_back((dir / "two").string());
    Click(CPage3::kCtlSave);
    ASSERT_EQ(h.Ui().dialogs.size(), 1u);
    EXPECT_EQ(h.Ui().dialogs[0].filter, CPage3::kRctFilter);
    EXPECT_TRUE(h.Ui().dialogs[0].defaultExt.empty());
    const auto bytes = ReadBytes(dir / "two.rct");
    ASSERT_EQ(bytes.size(), 92u);
    std::vector<CObjRect> back;
    ASSERT_TRUE(ParseRct(bytes, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].bMarked, 0);
    EXPECT_EQ(back[1].q, 3);
    EXPECT_EQ(Pic().pObjects[0].bMarked, 1);  // the operator's mark stays
    EXPECT_TRUE(Info().isEmpty());
    EXPECT_EQ(redraws, 0);

    // An empty list is a count of 0 alone; loading it gives an empty list.
    Pic().nObjects = 0;
    h.Ui().files.push_back((dir / "none.bmp").string());
    Click(CPage3::kCtlSave);
    EXPECT_EQ(ReadBytes(dir / "none.bmp"), (std::vector<unsigned char>{0, 0, 0, 0}));
    SetList(Pic(), {ObjectBox(1, 1, 2, 2, {.q = 1})});
    h.Ui().files.push_back((dir / "none.bmp").string());
    Click(CPage3::kCtlLoad);
    EXPECT_EQ(Pic().nObjects, 0);
    EXPECT_EQ(Info(), QStringLiteral("Qrect: 0"));

    // The two objects come back as stored.
    h.Ui().files.push_back((dir / "two.rct").string());
    Click(CPage3::kCtlLoad);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{1, 5}));
    EXPECT_EQ(Pic().pObjects[1].y2, 5);
    EXPECT_EQ(Info(), QStringLiteral("Qrect: 2"));
    EXPECT_EQ(redraws, 2);

    // A file that cannot be written is reported.
    h.Ui().files.push_back((dir / "no" / "such" / "folder").string());
    Click(CPage3::kCtlSave);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удалось записать файл объектов\n" +
                                           (dir / "no" / "such" / "folder.rct").string(),
                                       0),
              0u);
}

// A list from a larger picture keeps what lies inside this one and says how many it left out;
// a box with corners at the ends of the int32 range never reaches the page's functions.
TEST_F(ObjectPanelTest, ObjectsOutsideThePictureAreLeftOutOnLoading) {
    AddDrawn(kThreeBlobs);
    const auto path = h.Folder() / "wide.rct";
    WriteBytes(path,
               SerializeRct(std::vector<CObjRect>{
                   ObjectBox(1, 1, 2, 2, {.q = 1, .marked = 1}),
                   ObjectBox(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {.q = 1, .marked = 1}),
                   ObjectBox(0, 0, 500, 1, {.q = 1, .marked = 1})}));
    h.Ui().files.push_back(path.string());
    Click(CPage3::kCtlLoad);
    EXPECT_EQ(h.Ui().messages,
              (std::vector<std::string>{"Файл объектов прочитан с исправлениями: объектов вне "
                                        "изображения пропущено: 2.\n" +
                                        path.string()}));
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{1}));
    EXPECT_EQ(Info(), QStringLiteral("Qrect: 1"));
    SetEdit(CPage3::kCtlAreaMin, QStringLiteral("-1"));
    SetEdit(CPage3::kCtlAreaMax, QStringLiteral("1000"));
    DoubleClick(CPage3::kFnFilterArea);
    EXPECT_EQ(Xs(Pic()), (std::vector<int>{1}));
}

TEST_F(ObjectPanelTest, ABadFileChangesNothing) {
    AddDrawn(kThreeBlobs);
    SetList(Pic(), {ObjectBox(1, 1, 2, 2, {.q = 1, .marked = 1})});
    const auto dir = h.Folder();
    auto le32 = [](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return std::vector<unsigned char>{
            static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
            static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    };
    std::vector<unsigned char> shortFile = le32(2);
    shortFile.resize(4 + 44 + 20);
    std::vector<unsigned char> longFile = le32(2);
    longFile.resize(2300000);  // longer than any list: only its start is read
    struct {
        std::vector<unsigned char> bytes;
        const char* why;
    } cases[] = {
        {{1, 0}, "файл короче 4 байт"},
        {le32(-1), "число объектов -1 вне пределов 0..50000"},
        {le32(50001), "число объектов 50001 вне пределов 0..50000"},
        {shortFile, "для 2 объектов нужно 92 байт, а в файле 68"},
        {longFile, "для 2 объектов нужно 92 байт, а в файле 2300000"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / "bad.rct", c.bytes);
        h.Ui().files.push_back((dir / "bad.rct").string());
        h.Ui().messages.clear();
        Click(CPage3::kCtlLoad);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << c.why;
        EXPECT_EQ(h.Ui().messages[0], std::string("Неверный файл объектов: ") + c.why + ".\n" +
                                          (dir / "bad.rct").string());
        EXPECT_EQ(Xs(Pic()), (std::vector<int>{1}));
        EXPECT_EQ(Pic().pObjects[0].bMarked, 1);
    }
    h.Ui().messages.clear();
    h.Ui().files.push_back((dir / "missing.rct").string());
    Click(CPage3::kCtlLoad);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind(
                  "Не удается открыть файл\n" + (dir / "missing.rct").string() + "\n", 0),
              0u);
    EXPECT_EQ(Pic().nObjects, 1);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(Info().isEmpty());
}

// The view draws the list with the real drawing routines: red rectangle outlines, or red
// crosses at the centres when the panel says so; nothing when objects are hidden.
TEST_F(ObjectPanelTest, TheViewDrawsObjectsAsRectanglesOrCrosses) {
    h.AddPicture(8, 60, 50);
    SetList(Pic(), {ObjectBox(10, 10, 30, 30, {.q = 1})});
    Pic().nX0 = 0;
    Pic().nY0 = 0;
    Pic().fZoom = 1.0f;
    auto redAt = [this](int x, int y) {
        h.View().ComposeScene();
        return (h.View().Scene().pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    };
    // Rows from the bottom: y = 10 and 30 are screen rows 39 and 19; the centre (20, 20) is 29.
    EXPECT_TRUE(redAt(10, 25));
    EXPECT_TRUE(redAt(20, 19));
    EXPECT_FALSE(redAt(20, 29));
    Page().CheckBox(CPage3::kCtlCrosses)->click();
    EXPECT_FALSE(redAt(10, 25));
    EXPECT_TRUE(redAt(20, 29));
    EXPECT_TRUE(redAt(24, 29));
    EXPECT_TRUE(redAt(20, 25));
    Page().CheckBox(CPage3::kCtlShowObjects)->click();
    EXPECT_FALSE(redAt(20, 29));
}

}  // namespace
