// The calibration panel in the running program, headless: the current scale and the pictures,
// the scale rows and .scl files, the objective table and .sca files, and bad files.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>
#include <cstring>

#include "app_harness.h"
#include "panels/calib_grid.h"
#include "panels/page5.h"
#include "picture/global_state.h"
#include "picture/objective_table_file.h"
#include "picture/scale_table_file.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "support/scale_maker.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Drives the calibration panel (page 5) of a program started in a shipped folder: grid 1 lists the
// scale records and grid 2 the objective table. Row 0 of each grid is its header, so grid row r
// shows record r - 1.
class CalibPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counts the redraw commands the panel sends, for tests that expect exactly one or none.
        h.Router().SetAfterCommand([this](int id) {
            if (id == platform::kCmdRedraw) ++redraws;
        });
    }

    CPage5& Page() { return *h.Frame().Page5(); }
    CalibGrid& G1() { return *Page().Grid1(); }
    CalibGrid& G2() { return *Page().Grid2(); }
    CGlobalState& G() { return h.G(); }
    void Click(int id) { Page().Button(id)->click(); }
    void SetEdit(int id, const QString& text) { Page().Edit(id)->setText(text); }
    QString EditText(int id) { return Page().Edit(id)->text(); }
    std::string File(const char* name) { return (h.Folder() / name).string(); }

    // Adding a picture may itself redraw, so the count starts from 0 after it.
    void AddPicture() {
        h.AddPicture(8, 16, 16);
        redraws = 0;
    }

    // Scale records in the document, as a file would bring them.
    void SetRows(const std::vector<CScale0>& rows) {
        // AddScale copies scaleWork, so each row is put there first; the old records are dropped
        // beforehand.
        h.Doc().DeleteAllScales();
        for (const CScale0& r : rows) {
            G().scaleWork = r;
            h.Doc().AddScale();
        }
    }

    // Selects the cell of grid 1201 as a click does.
    void ClickCell2(int row, int col) { emit G2().CellClicked(row, col); }

    AppHarness h;
    int redraws = 0;
};

using testing_support::ScaleRow;

// The panel sits on the main tab control under its short label.
TEST_F(CalibPanelTest, OpensOnItsTabWithBothGridsAndTheCurrentScale) {
    QTabWidget* tab = h.Frame().TabControl(platform::kCtlTab1);
    EXPECT_EQ(tab->tabText(tab->indexOf(&Page())), QStringLiteral("Калибр."));

    const char* heads1[] = {"№", "w", "h", "10х", "Текст", "Пикселы", "м,мм,мкм"};
    const int widths1[] = {25, 45, 45, 40, 45, 55, 55};
    ASSERT_EQ(G1().columnCount(), 7);
    // Grid 1 has the header and 19 blank rows, grid 2 the header and 20.
    EXPECT_EQ(G1().RowCount(), 20);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(G1().Text(0, c), QString::fromUtf8(heads1[c]));
        EXPECT_EQ(G1().columnWidth(c), widths1[c]);
    }
    const char* heads2[] = {"w", "h", "2x", "4x", "10x", "20x", "40x", "60x", "80x"};
    ASSERT_EQ(G2().columnCount(), 9);
    EXPECT_EQ(G2().RowCount(), 21);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(G2().Text(0, c), QString::fromUtf8(heads2[c]));
        EXPECT_EQ(G2().columnWidth(c), 52);
        EXPECT_EQ(G2().item(0, c)->font().weight(), QFont::Black);
        EXPECT_EQ(G2().item(0, c)->font().pixelSize(), 16);
    }
    EXPECT_EQ(G1().rowHeight(0), 24);
    EXPECT_EQ(G1().rowHeight(1), 20);
    // An unselected value cell of grid 2 has the pale background.
    EXPECT_EQ(G2().CellBackground(5, 5), QColor(248, 248, 248));
    EXPECT_EQ(Page().Button(CPage5::kCtlPutScale)->toolTip(),
              QStringLiteral("Автоматическое занесение масштаба в выбранную ячейку"));
    EXPECT_EQ(Page().Button(CPage5::kCtlCurrentToCell)->toolTip(),
              QStringLiteral("Из текущего  занесение масштаба в выбранную ячейку"));
    // On opening, the current-scale edits show the state's parameters.
    EXPECT_EQ(EditText(CPage5::kCtlPixels), QString::number(G().params.nScalePixels));
    EXPECT_EQ(EditText(CPage5::kCtlValue), QString::number(G().params.fScaleValue));
}

// ---- the current scale ----

TEST_F(CalibPanelTest, SettingTheScaleAppliesItToTheStateAndTheCurrentPicture) {
    AddPicture();
    SetEdit(CPage5::kCtlPixels, QStringLiteral("200"));
    SetEdit(CPage5::kCtlValue, QStringLiteral("12.5"));
    // Units are cut to 7 characters: "микрометр" is stored as "микроме".
    SetEdit(CPage5::kCtlUnit, QStringLiteral("микрометр"));  // cut to 7 characters
    Click(CPage5::kCtlSetCurrent);
    EXPECT_EQ(G().params.nScalePixels, 200);
    EXPECT_EQ(G().params.fScaleValue, 12.5f);
    EXPECT_EQ(platform::FixedUtf8(G().params.szScaleUnit), "микроме");
    const CPicture0& pic = G().pPictures[0];
    EXPECT_EQ(pic.nScalePixels, 200);
    EXPECT_EQ(pic.fScaleValue, 12.5f);
    EXPECT_EQ(platform::FixedUtf8(pic.szUnit), "микроме");
    // One redraw follows a set scale.
    EXPECT_EQ(redraws, 1);
}

TEST_F(CalibPanelTest, SettingTheScaleWithoutAPictureChangesNothing) {
    // Without a picture the button does nothing and says nothing.
    const ParamRecord before = G().params;
    SetEdit(CPage5::kCtlPixels, QStringLiteral("3"));
    Click(CPage5::kCtlSetCurrent);
    EXPECT_EQ(G().params.nScalePixels, before.nScalePixels);
    EXPECT_TRUE(h.Ui().messages.empty());
}

TEST_F(CalibPanelTest, RefusesAScaleThatWouldDivideByZeroIsNotPositiveOrIsNotANumber) {
    AddPicture();
    const ParamRecord before = G().params;
    struct Case {
        const char* pixels;
        const char* value;
        const char* message;
    };
    // Each case is refused with its own message: a pixel count that is zero, negative or not an
    // integer, and a value that is empty, NaN, infinite, zero, negative or -0.
    const Case cases[] = {
        {"0", "1", "Число пикселов масштаба должно быть больше 0."},
        {"-4", "1", "Число пикселов масштаба должно быть больше 0."},
        {"x", "1", "Введите целое число."},
        {"10", "nan", "Введите число."},
        {"10", "inf", "Введите число."},
        {"10", "", "Введите число."},
        {"10", "0", "Значение масштаба должно быть больше 0."},
        {"10", "-2.5", "Значение масштаба должно быть больше 0."},
        {"10", "-0", "Значение масштаба должно быть больше 0."},
    };
    for (const Case& c : cases) {
        h.Ui().messages.clear();
        SetEdit(CPage5::kCtlPixels, QString::fromUtf8(c.pixels));
        SetEdit(CPage5::kCtlValue, QString::fromUtf8(c.value));
        Click(CPage5::kCtlSetCurrent);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << c.pixels << " " << c.value;
        EXPECT_EQ(h.Ui().messages[0], c.message);
        EXPECT_EQ(G().params.nScalePixels, before.nScalePixels);
        EXPECT_EQ(G().params.fScaleValue, before.fScaleValue);
        // The picture's scale stays 0, as it was made.
        EXPECT_EQ(G().pPictures[0].nScalePixels, 0);
    }
    EXPECT_EQ(redraws, 0);
}

TEST_F(CalibPanelTest, ParamsToDialogShowsTheStateScale) {
    G().params.nScalePixels = 42;
    G().params.fScaleValue = 2.5f;
    platform::SetFixedUtf8(G().params.szScaleUnit, "мм");
    // ParamsToDialog writes the state's scale into the three edits.
    Page().ParamsToDialog(G());
    EXPECT_EQ(EditText(CPage5::kCtlPixels), QStringLiteral("42"));
    EXPECT_EQ(EditText(CPage5::kCtlValue), QStringLiteral("2.5"));
    EXPECT_EQ(EditText(CPage5::kCtlUnit), QStringLiteral("мм"));
}

// ---- variant 1: scale rows ----

TEST_F(CalibPanelTest, TheCurrentRecordIsStarredAndAClickMakesARowCurrent) {
    SetRows(
        {ScaleRow(10, 1, "a", 768, 576, 10), ScaleRow(20, 2.345f, "мкм"), ScaleRow(30, 3, "c")});
    // Record 1 is current, so grid row 2 shows "1*".
    G().nCurScale = 1;
    Page().FillScaleGrid();
    ASSERT_EQ(G1().RowCount(), 4);
    EXPECT_EQ(G1().Text(1, 0), QStringLiteral("0"));
    EXPECT_EQ(G1().Text(2, 0), QStringLiteral("1*"));
    EXPECT_EQ(G1().Text(3, 0), QStringLiteral("2"));
    EXPECT_EQ(G1().Text(1, 1), QStringLiteral("768"));
    EXPECT_EQ(G1().Text(1, 3), QStringLiteral("10"));
    EXPECT_EQ(G1().Text(2, 4), QStringLiteral("мкм"));
    EXPECT_EQ(G1().Text(2, 5), QStringLiteral("20"));
    // Values are shown with two decimals: 2.345f prints as "2.35".
    EXPECT_EQ(G1().Text(2, 6), QStringLiteral("2.35"));

    emit G1().CellClicked(3, 2);
    // A click on grid row 3 makes record 2 current and moves the star.
    EXPECT_EQ(G().nCurScale, 2);
    EXPECT_EQ(G1().Text(3, 0), QStringLiteral("2*"));
    // The number column is read-only; the pixel column can be edited.
    EXPECT_FALSE(G1().ColumnEditable(0));
    EXPECT_TRUE(G1().ColumnEditable(5));
    EXPECT_FALSE(G1().item(3, 0)->flags() & Qt::ItemIsEditable);
    // The header row and rows past the records select nothing.
    emit G1().CellClicked(0, 2);
    emit G1().CellClicked(4, 2);
    EXPECT_EQ(G().nCurScale, 2);
}

TEST_F(CalibPanelTest, ValuesAreShownAsTheCLibraryRoundsThem) {
    // Binary ties: "%.2f" goes to the even digit.
    SetRows({ScaleRow(8, 0.125f, "мм"), ScaleRow(8, 0.625f, "мм"), ScaleRow(8, 2.5f, "мм")});
    Page().FillScaleGrid();
    // 0.125 and 0.625 are exact in binary, so "%.2f" rounds them down to the even digit.
    EXPECT_EQ(G1().Text(1, 6), QStringLiteral("0.12"));
    EXPECT_EQ(G1().Text(2, 6), QStringLiteral("0.62"));
    EXPECT_EQ(G1().Text(3, 6), QStringLiteral("2.50"));
}

TEST_F(CalibPanelTest, AnEditOfARecordRebuildsTheRecordsFromTheGrid) {
    SetRows({ScaleRow(10, 1, "a"), ScaleRow(20, 2, "b")});
    Page().FillScaleGrid();
    // A real in-place edit: the editor is opened, typed into and committed.
    G1().setCurrentCell(1, 5);
    G1().editItem(G1().item(1, 5));
    auto* editor = qobject_cast<QLineEdit*>(G1().indexWidget(G1().model()->index(1, 5)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("15"));
    emit G1().itemDelegate()->commitData(editor);
    emit G1().itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    ASSERT_EQ(G().nScales, 2);
    EXPECT_EQ(G().pScales[0].nPixels, 15);
    // Rebuilding from the grid leaves the last record current, so the star moves to row 2.
    EXPECT_EQ(G().nCurScale, 1);  // the rebuild makes the last record current
    EXPECT_EQ(G1().Text(2, 0), QStringLiteral("1*"));

    // Only the leading number of " 7.5abc" is kept, and the cell shows it again as "7.50".
    G1().TypeInto(2, 6, QStringLiteral(" 7.5abc"));
    G1().TypeInto(2, 4, QStringLiteral("миллиметр"));
    EXPECT_EQ(G().pScales[1].fValue, 7.5f);
    EXPECT_EQ(platform::FixedUtf8(G().pScales[1].szUnit), "миллиме");
    EXPECT_EQ(G1().Text(2, 6), QStringLiteral("7.50"));
}

TEST_F(CalibPanelTest, TypedRowsAreSavedUpToTheFirstWithoutPixels) {
    // Edits of an empty grid stay in the grid until it is saved.
    const char* row1[] = {"", "768", "576", "10", "мкм", "100", "50"};
    // Row 1 gets all six fields; column 0 holds the number and is not typed into.
    for (int c = 1; c < 7; ++c) G1().TypeInto(1, c, QString::fromUtf8(row1[c]));
    // Row 2 has no pixels, so the rebuild stops there and row 3 is left out.
    G1().TypeInto(3, 5, QStringLiteral("7"));  // after an empty "Пикселы": not saved
    // Typing into an empty grid does not make records yet.
    EXPECT_EQ(G().nScales, 0);
    // The scripted UI answers the next file dialog with this name; the extension is added on save.
    h.Ui().files.push_back(File("scales"));
    Click(CPage5::kCtlSaveScales);
    ASSERT_EQ(h.Ui().dialogs.size(), 1u);
    EXPECT_EQ(h.Ui().dialogs[0].filter, CPage5::kSclFilter);
    EXPECT_TRUE(h.Ui().dialogs[0].initialPath.empty());
    const auto bytes = ReadBytes(File("scales.scl"));
    // 164 bytes = a 4-byte row count + 160 bytes for the one row.
    ASSERT_EQ(bytes.size(), 164u);
    std::vector<CScale0> rows;
    ASSERT_TRUE(ParseScl(bytes, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nPixels, 100);
    EXPECT_EQ(rows[0].fValue, 50.0f);
    EXPECT_EQ(rows[0].w, 768);
    EXPECT_EQ(rows[0].h, 576);
    EXPECT_EQ(rows[0].nObjective, 10);
    EXPECT_EQ(platform::FixedUtf8(rows[0].szUnit), "мкм");
}

TEST_F(CalibPanelTest, SavingWithoutRowsAsksNothingAndWritesNothing) {
    // Only the header row is left, so there is nothing to save.
    G1().SetRowCount(1);
    h.Ui().files.push_back(File("none.scl"));
    Click(CPage5::kCtlSaveScales);
    EXPECT_TRUE(h.Ui().dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(File("none.scl")));
}

TEST_F(CalibPanelTest, SaveNamesGetTheExtensionOnlyWithoutOne) {
    // The extension is added only when the chosen name has none, whatever the existing one is.
    const std::pair<const char*, const char*> cases[] = {
        {"scales", "scales.scl"}, {"scales.dat", "scales.dat"},
        {"a.scl", "a.scl"},       {"масштаб.мкм", "масштаб.мкм"},
        {"ab", "ab.scl"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(CPage5::SavePath(chosen, ".scl"), saved) << chosen;
}

TEST_F(CalibPanelTest, LoadsAndSavesAScaleFileRoundTrip) {
    std::vector<CScale0> rows = {ScaleRow(100, 50, "мкм", 768, 576, 10),
                                 ScaleRow(3, 0.126f, "mm", 1, 2, 4)};
    ASSERT_TRUE(WriteSclFile(File("in.scl"), rows));
    h.Ui().files.push_back(File("in.scl"));
    Click(CPage5::kCtlLoadScales);
    ASSERT_EQ(h.Ui().dialogs.size(), 1u);
    // The load dialog starts at ParIm/test.scl in the program folder.
    EXPECT_EQ(h.Ui().dialogs[0].initialPath, (h.Folder() / "ParIm/test.scl").string());
    EXPECT_EQ(h.Ui().dialogs[0].filter, CPage5::kSclFilter);
    ASSERT_EQ(G().nScales, 2);
    // After a load the last record is current.
    EXPECT_EQ(G().nCurScale, 1);
    EXPECT_EQ(G1().RowCount(), 3);
    // 0.126 shows as "0.13".
    EXPECT_EQ(G1().Text(2, 6), QStringLiteral("0.13"));
    EXPECT_EQ(G1().Text(1, 4), QStringLiteral("мкм"));

    h.Ui().files.push_back(File("out.scl"));
    Click(CPage5::kCtlSaveScales);
    std::vector<CScale0> back;
    ASSERT_TRUE(ParseScl(ReadBytes(File("out.scl")), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].nPixels, 100);
    EXPECT_EQ(back[1].w, 1);
    EXPECT_EQ(back[1].nObjective, 4);
    // The grid shows two decimals; the rebuild reads the shown text.
    EXPECT_EQ(back[1].fValue, 0.13f);
    EXPECT_TRUE(h.Ui().messages.empty());
}

// Negative sizes typed into either grid are kept as 0, as the file readers mend them, and a row
// the reader would leave out is not saved: what the panel saves reads back without a note.
TEST_F(CalibPanelTest, WhatThePanelSavesReadsBackWithoutANote) {
    const char* row1[] = {"", "-640", "-480", "-10", "мкм", "100", "50"};
    for (int c = 1; c < 7; ++c) G1().TypeInto(1, c, QString::fromUtf8(row1[c]));
    h.Ui().files.push_back(File("typed.scl"));
    Click(CPage5::kCtlSaveScales);
    ASSERT_EQ(G().nScales, 1);
    // Typed negative sizes are stored as 0.
    EXPECT_EQ((std::vector<int>{G().pScales[0].w, G().pScales[0].h, G().pScales[0].nObjective}),
              (std::vector<int>{0, 0, 0}));
    std::vector<CScale0> scales;
    const platform::Status scl = ReadSclFile(File("typed.scl"), scales);
    ASSERT_TRUE(scl);
    // The saved file reads back without a correction note.
    EXPECT_EQ(scl.message, "");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].nPixels, 100);

    // A row of 0 pixels would be left out by the reader: nothing is written, and the operator is
    // told which row to mend.
    G1().TypeInto(2, 5, QStringLiteral("0"));
    h.Ui().files.push_back(File("zero.scl"));
    Click(CPage5::kCtlSaveScales);
    // The row number in the message is the grid row, 2.
    EXPECT_EQ(h.Ui().messages,
              (std::vector<std::string>{
                  "Строка 2: число пикселов должно быть больше 0. Таблица не сохранена."}));
    EXPECT_FALSE(std::filesystem::exists(File("zero.scl")));
    h.Ui().messages.clear();
    h.Ui().files.clear();

    G2().TypeInto(1, 0, QStringLiteral("-5"));
    G2().TypeInto(1, 1, QStringLiteral("-7"));
    // Grid 2 also stores negative sizes as 0.
    EXPECT_EQ(G().objectiveTable.rows[0].w, 0);
    EXPECT_EQ(G().objectiveTable.rows[0].h, 0);
    h.Ui().files.push_back(File("typed.sca"));
    Click(CPage5::kCtlSaveObjectives);
    ObjectiveTable table;
    const platform::Status sca = ReadScaFile(File("typed.sca"), table);
    ASSERT_TRUE(sca);
    EXPECT_EQ(sca.message, "");
    EXPECT_TRUE(h.Ui().messages.empty());
}

// A row no measure can use (0 pixels) is left out of the table, and the operator is told once.
TEST_F(CalibPanelTest, AScaleFileWithAnUnusableRowLoadsTheRestAndSaysSo) {
    ASSERT_TRUE(WriteSclFile(File("some.scl"),
                             std::vector<CScale0>{ScaleRow(10, 1, "a"), ScaleRow(0, 1, "b")}));
    h.Ui().files.push_back(File("some.scl"));
    Click(CPage5::kCtlLoadScales);
    // The message counts the skipped rows and names the file.
    EXPECT_EQ(h.Ui().messages,
              (std::vector<std::string>{"Файл масштабов прочитан с исправлениями: строк без "
                                        "пикселов или без числового значения пропущено: 1.\n" +
                                        File("some.scl")}));
    ASSERT_EQ(G().nScales, 1);
    EXPECT_EQ(G().pScales[0].nPixels, 10);
}

TEST_F(CalibPanelTest, BadScaleFilesAreRefusedWithAMessageAndChangeNothing) {
    SetRows({ScaleRow(10, 1, "keep")});
    Page().FillScaleGrid();
    std::vector<std::uint8_t> good =
        SerializeScl(std::vector<CScale0>{ScaleRow(1, 1, "a"), ScaleRow(2, 2, "b")});
    // Makes a copy of the good file with its first 4 bytes, the row count, replaced.
    auto withCount = [&](std::int32_t n) {
        auto b = good;
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The sizes follow 4 + 160 n bytes: 2 rows need 324, 3 rows 484; the count must lie in
    // 0..65536.
    const Case cases[] = {
        {"short.scl", {1, 0}, "файл короче 4 байт"},
        {"negative.scl", withCount(-1), "число строк -1 вне пределов 0..65536"},
        {"huge.scl", withCount(0x7fffffff), "число строк 2147483647 вне пределов 0..65536"},
        {"more.scl", withCount(3), "для 3 строк нужно 484 байт, а в файле 324"},
        {"cut.scl", std::vector<std::uint8_t>(good.begin(), good.end() - 5),
         "для 2 строк нужно 324 байт, а в файле 319"},
    };
    for (const Case& c : cases) {
        WriteBytes(h.Folder() / c.name, c.bytes);
        h.Ui().messages.clear();
        h.Ui().files.push_back(File(c.name));
        Click(CPage5::kCtlLoadScales);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << c.name;
        EXPECT_EQ(h.Ui().messages[0],
                  std::string("Неверный файл масштабов: ") + c.reason + ".\n" + File(c.name));
        // A refused file leaves the records and the grid as they were.
        ASSERT_EQ(G().nScales, 1) << c.name;
        EXPECT_EQ(G().pScales[0].nPixels, 10);
        EXPECT_EQ(G1().Text(1, 4), QStringLiteral("keep"));
    }
    h.Ui().messages.clear();
    h.Ui().files.push_back(File("missing.scl"));
    Click(CPage5::kCtlLoadScales);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    // A file that will not open gets the open-failure message with its path on the second line.
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удается открыть файл\n" + File("missing.scl") + "\n", 0),
              0u);
    EXPECT_EQ(G().nScales, 1);
}

TEST_F(CalibPanelTest, AFailedSaveIsReported) {
    SetRows({ScaleRow(10, 1, "a")});
    Page().FillScaleGrid();
    // The folder does not exist, so the write fails.
    const std::string path = File("no/such/folder/t.scl");
    h.Ui().files.push_back(path);
    Click(CPage5::kCtlSaveScales);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удалось записать файл масштабов\n" + path, 0), 0u);
}

TEST_F(CalibPanelTest, TheCurrentRowBecomesTheCurrentScaleAndDeleteRemovesIt) {
    AddPicture();
    SetRows({ScaleRow(10, 1, "a"), ScaleRow(250, 12.5f, "мкм")});
    Page().FillScaleGrid();
    emit G1().CellClicked(2, 3);
    // Grid row 2 is record 1, whose scale becomes current and is applied to the picture, with one
    // redraw.
    Click(CPage5::kCtlScaleToCurrent);
    EXPECT_EQ(EditText(CPage5::kCtlPixels), QStringLiteral("250"));
    EXPECT_EQ(G().params.nScalePixels, 250);
    EXPECT_EQ(G().params.fScaleValue, 12.5f);
    EXPECT_EQ(platform::FixedUtf8(G().pPictures[0].szUnit), "мкм");
    EXPECT_EQ(redraws, 1);

    // Delete removes the current record, leaving record 0 and one data row.
    Click(CPage5::kCtlDeleteScale);
    ASSERT_EQ(G().nScales, 1);
    EXPECT_EQ(G().pScales[0].nPixels, 10);
    EXPECT_EQ(G1().RowCount(), 2);
}

// ---- variant 2: the objective table ----

TEST_F(CalibPanelTest, MeasuredLineGoesIntoTheSelectedCell) {
    // Grid cell (3, 4) is table row 2, column 2: one row for the header and two columns for w and
    // h.
    ClickCell2(3, 4);
    EXPECT_EQ(G().nObjectiveRow, 2);
    EXPECT_EQ(G().nObjectiveCol, 2);
    // The chosen cell is highlighted and the others keep the pale background.
    EXPECT_EQ(G2().CellBackground(3, 4), QColor(64, 248, 248));
    EXPECT_EQ(G2().CellBackground(3, 3), QColor(248, 248, 248));
    EXPECT_TRUE(G2().ColumnEditable(1));
    // Once a cell is chosen, w and h stay editable and the value columns do not.
    EXPECT_FALSE(G2().ColumnEditable(2));

    G().fLineLength = 200;
    SetEdit(CPage5::kCtlValue2, QStringLiteral("100"));
    // 100 units over a 200-pixel line: 100 / 200 = 0.5 units per pixel.
    Click(CPage5::kCtlPutScale);
    EXPECT_EQ(G2().Text(3, 4), QStringLiteral("0.50"));
    EXPECT_EQ(G().fUnitsPerPixel, 0.5f);
    EXPECT_EQ(G().objectiveTable.rows[2].fUnitsPerPixel[2], 0.5f);

    Page().PutScaleInCell();  // the view's command does the same work
    EXPECT_EQ(G2().Text(3, 4), QStringLiteral("0.50"));
}

TEST_F(CalibPanelTest, NoMeasuredLineOrNoPixelsLeavesTheCellAlone) {
    ClickCell2(1, 2);
    // A zero, negative or NaN line length is refused, one message each.
    const float lengths[] = {0.0f, -3.0f, NAN};
    for (float length : lengths) {
        h.Ui().messages.clear();
        G().fLineLength = length;
        SetEdit(CPage5::kCtlValue2, QStringLiteral("100"));
        Click(CPage5::kCtlPutScale);
        EXPECT_EQ(h.Ui().messages.size(), 1u);
    }
    h.Ui().messages.clear();
    SetEdit(CPage5::kCtlPixels, QStringLiteral("0"));
    // Zero pixels in the current scale is refused the same way, and the cell stays empty.
    Click(CPage5::kCtlCurrentToCell);
    EXPECT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(G().objectiveTable.rows[0].fUnitsPerPixel[0], 0.0f);
    EXPECT_TRUE(G2().Text(1, 2).isEmpty());
}

TEST_F(CalibPanelTest, CurrentScaleIntoACellAndThatCellBackToTheCurrentScale) {
    AddPicture();
    // Grid cell (2, 8) is table row 1, column 6.
    ClickCell2(2, 8);
    SetEdit(CPage5::kCtlPixels, QStringLiteral("100"));
    SetEdit(CPage5::kCtlValue, QStringLiteral("50"));
    SetEdit(CPage5::kCtlUnit2, QStringLiteral("мкм"));
    // 50 units over 100 pixels goes in as 0.5.
    Click(CPage5::kCtlCurrentToCell);
    EXPECT_EQ(G2().Text(2, 8), QStringLiteral("0.50"));

    Click(CPage5::kCtlCellToCurrent);
    // Back from the cell, the scale becomes 1 pixel for 0.5 units.
    EXPECT_EQ(EditText(CPage5::kCtlPixels), QStringLiteral("1"));
    EXPECT_EQ(G().params.nScalePixels, 1);
    EXPECT_EQ(G().params.fScaleValue, 0.5f);
    EXPECT_EQ(platform::FixedUtf8(G().params.szScaleUnit), "мкм");
    EXPECT_EQ(platform::FixedUtf8(G().pPictures[0].szUnit), "мкм");

    // An empty cell changes nothing.
    const ParamRecord before = G().params;
    ClickCell2(5, 5);
    // An empty cell keeps both the state and the edit.
    Click(CPage5::kCtlCellToCurrent);
    EXPECT_EQ(G().params.nScalePixels, before.nScalePixels);
    EXPECT_EQ(EditText(CPage5::kCtlPixels), QStringLiteral("1"));
}

TEST_F(CalibPanelTest, EditingWOrHReadsTheTableBackFromTheGrid) {
    ClickCell2(1, 0);
    G2().TypeInto(1, 0, QStringLiteral("768"));
    G2().TypeInto(1, 1, QStringLiteral("576"));
    G2().TypeInto(2, 0, QStringLiteral("640"));
    const ObjectiveTable& t = G().objectiveTable;
    // After typing, the table has 2 rows, 7 value columns and nHundred 100.
    EXPECT_EQ(t.nRows, 2);
    EXPECT_EQ(t.nColumns, 7);
    EXPECT_EQ(t.nHundred, 100);
    EXPECT_EQ(t.rows[0].w, 768);
    EXPECT_EQ(t.rows[0].h, 576);
    EXPECT_EQ(t.rows[1].w, 640);
    // A row with w and no h shows 0 for h once the table is read back.
    EXPECT_EQ(G2().Text(2, 1), QStringLiteral("0"));
    // Value columns are not edited in place once a cell was chosen.
    G2().TypeInto(1, 4, QStringLiteral("9"));
    // The typed value is dropped and the cell stays empty.
    EXPECT_TRUE(G2().Text(1, 4).isEmpty());
}

TEST_F(CalibPanelTest, ClearingEmptiesTheGridAndZeroesTheTable) {
    ClickCell2(1, 3);
    G2().TypeInto(1, 0, QStringLiteral("768"));
    SetEdit(CPage5::kCtlPixels, QStringLiteral("4"));
    SetEdit(CPage5::kCtlValue, QStringLiteral("1"));
    Click(CPage5::kCtlCurrentToCell);
    ASSERT_FALSE(G2().Text(1, 3).isEmpty());
    Click(CPage5::kCtlClearObjectives);
    EXPECT_EQ(G2().RowCount(), 21);
    for (int r = 1; r <= 20; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_TRUE(G2().Text(r, c).isEmpty()) << r << "," << c;
    // The cleared table serialises to 1972 zero bytes, and the header row keeps its labels.
    EXPECT_EQ(SerializeSca(G().objectiveTable), std::vector<std::uint8_t>(1972, 0));
    EXPECT_EQ(G2().Text(0, 4), QStringLiteral("10x"));
}

TEST_F(CalibPanelTest, SavesAndLoadsAnObjectiveTableRoundTrip) {
    ClickCell2(1, 0);
    G2().TypeInto(1, 0, QStringLiteral("768"));
    G2().TypeInto(1, 1, QStringLiteral("576"));
    ClickCell2(1, 6);
    SetEdit(CPage5::kCtlPixels, QStringLiteral("4"));
    SetEdit(CPage5::kCtlValue, QStringLiteral("1"));
    // 300 characters are typed; only 255 are stored.
    SetEdit(CPage5::kCtlEyepiece, QString(300, QChar(u'ж')));  // cut to 255
    SetEdit(CPage5::kCtlUnit2, QStringLiteral("мкм"));
    Click(CPage5::kCtlCurrentToCell);
    h.Ui().files.push_back(File("t"));
    Click(CPage5::kCtlSaveObjectives);
    ASSERT_TRUE(h.Ui().messages.empty());
    EXPECT_EQ(h.Ui().dialogs.back().filter, CPage5::kScaFilter);
    const auto bytes = ReadBytes(File("t.sca"));
    ASSERT_EQ(bytes.size(), 1972u);
    // The eyepiece text fills the first 256 bytes: one CP1251 byte per character up to offset 254,
    // then a zero at 255.
    EXPECT_EQ(bytes[254], 0xE6);  // 'ж' in CP1251
    EXPECT_EQ(bytes[255], 0);

    Click(CPage5::kCtlClearObjectives);
    SetEdit(CPage5::kCtlEyepiece, QString());
    SetEdit(CPage5::kCtlUnit2, QString());
    h.Ui().files.push_back(File("t.sca"));
    Click(CPage5::kCtlLoadObjectives);
    EXPECT_EQ(h.Ui().dialogs.back().initialPath, (h.Folder() / "ParIm/test.sca").string());
    EXPECT_EQ(G2().Text(1, 0), QStringLiteral("768"));
    EXPECT_EQ(G2().Text(1, 1), QStringLiteral("576"));
    // Grid column 6 is table column 4; 1 unit over 4 pixels is 0.25.
    EXPECT_EQ(G2().Text(1, 6), QStringLiteral("0.25"));
    EXPECT_EQ(G().objectiveTable.rows[0].fUnitsPerPixel[4], 0.25f);
    EXPECT_EQ(EditText(CPage5::kCtlEyepiece), QString(255, QChar(u'ж')));
    EXPECT_EQ(EditText(CPage5::kCtlUnit2), QStringLiteral("мкм"));
    // The loaded table serialises to the same 1972 bytes.
    EXPECT_EQ(SerializeSca(G().objectiveTable), bytes);
}

TEST_F(CalibPanelTest, BadObjectiveFilesAreRefusedWithAMessageAndChangeNothing) {
    ClickCell2(1, 0);
    G2().TypeInto(1, 0, QStringLiteral("768"));
    const std::vector<std::uint8_t> before = SerializeSca(G().objectiveTable);
    std::vector<std::uint8_t> good = before;
    // Makes a copy of the good file with a 4-byte field at offset `at` replaced.
    auto withField = [&](std::size_t at, std::int32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The file must be exactly 1972 bytes, the row count at offset 268 must lie in 0..20 and the
    // column count at 272 in 0..7.
    const Case cases[] = {
        {"short.sca", std::vector<std::uint8_t>(1971, 0),
         "размер файла 1971 байт, а должен быть 1972"},
        {"long.sca", std::vector<std::uint8_t>(1973, 0),
         "размер файла 1973 байт, а должен быть 1972"},
        {"cols.sca", withField(272, 8), "число столбцов 8 вне пределов 0..7"},
        {"rows.sca", withField(268, 21), "число строк 21 вне пределов 0..20"},
    };
    for (const Case& c : cases) {
        WriteBytes(h.Folder() / c.name, c.bytes);
        h.Ui().messages.clear();
        h.Ui().files.push_back(File(c.name));
        Click(CPage5::kCtlLoadObjectives);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << c.name;
        EXPECT_EQ(h.Ui().messages[0], std::string("Неверный файл таблицы объективов: ") + c.reason +
                                          ".\n" + File(c.name));
        // A refused file leaves the table and grid as they were.
        EXPECT_EQ(SerializeSca(G().objectiveTable), before) << c.name;
        EXPECT_EQ(G2().Text(1, 0), QStringLiteral("768")) << c.name;
    }
    const std::string path = File("no/such/t.sca");
    h.Ui().messages.clear();
    h.Ui().files.push_back(path);
    // A save into a missing folder is reported with its path.
    Click(CPage5::kCtlSaveObjectives);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удалось записать файл таблицы объективов\n" + path, 0),
              0u);
}

}  // namespace
