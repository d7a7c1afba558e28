// The pseudo-colour and adjustment page: the palette bar and its mouse editing, the count, .col
// files, colouring the first picture into a second one, and the slider previews of the
// adjustment, all through the page's controls in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <cstring>

#include "app_harness.h"
#include "panels/page2b.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "picture/pseudo_palette_file.h"
#include "picture/undo_history.h"
#include "platform/commands.h"
#include "processing/differentiate.h"
#include "processing/palette_band.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"

namespace {

// Width of each interval in bar units when the palette holds its start-up 16 intervals; 16 × 32 =
// 512 units, which is the bar's full length (unit 511 still names level 255, unit 512 is off the
// bar).
constexpr std::int32_t kPaletteDefaultWidth = 32;

// Fixture that starts the program, opens the image-functions window through its command and makes
// the pseudo-colour page, tab 1, current. Each test then works only through that page's controls
// and the shared state block.
class PseudoColourPage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        h.Router().Send(platform::kCmdImageFunctions);
        // The window is taken from the frame after the command. A null here stops the test before
        // Page() would go through it.
        window = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
        ASSERT_NE(window, nullptr);
        // The page is visible only once its tab is current, so the check on the next line depends
        // on this switch.
        window->TabControl()->setCurrentIndex(1);
        ASSERT_TRUE(Page().isVisible());
    }
    CPage2b& Page() { return *window->Page2b(); }
    CGlobalState& G() { return h.G(); }
    PseudoPalette& Pal() { return G().pseudoPalette; }
    CPicture0& Pic(int i) { return G().pPictures[i]; }
    // Presses the page's button with this control id. A missing button fails the test and reports
    // the id.
    void Click(int id) {
        QPushButton* b = Page().Button(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // Typing alone changes nothing; the page reads the count only when the fill button is pressed.
    // That is why each bad text gives exactly one message.
    void SetCount(const QString& text) {
        Page().CountEdit()->setText(text);
        Click(CPage2b::kCtlFill);
    }
    QString Info() { return Page().Label(CPage2b::kCtlInfo)->text(); }
    // A client point of the page over bar unit u.
    static QPoint AtUnit(int u, int y = 100) { return QPoint(CPage2b::kBarX + u, y); }
    // A pointer movement without a button, as the window system delivers it to a page that
    // tracks the mouse.
    void Move(QPoint p) {
        // Both fields hold NoButton, so this is a hover and not a drag. The tests rely on that
        // when they check that moving changes no width. The global point is mapped from the page
        // so both coordinates agree.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), Page().mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Page(), &e);
    }
    // A left drag on the bar, one pixel at a time.
    void Drag(int fromUnit, int toUnit) {
        // The press lands on fromUnit and the release on toUnit, with one move event for every
        // unit in between. When fromUnit equals toUnit the loop is skipped and only the press and
        // release are sent.
        QTest::mousePress(&Page(), Qt::LeftButton, Qt::NoModifier, AtUnit(fromUnit));
        for (int u = fromUnit; u != toUnit;) {
            // Steps toward toUnit from either side, so drags to the left work as well as drags to
            // the right.
            u += toUnit > u ? 1 : -1;
            QTest::mouseMove(&Page(), AtUnit(u));
        }
        QTest::mouseRelease(&Page(), Qt::LeftButton, Qt::NoModifier, AtUnit(toUnit));
    }
    std::uint8_t& Px8(CPicture0& p, int x, int y) {
        // Row y starts y × Stride(8) bytes in, since the stride comes from the picture and may
        // exceed the width.
        return p.pBits[static_cast<std::size_t>(y * p.Stride(8) + x)];
    }
    // Blue, green, red of a 24-bit pixel as a colour value.
    platform::ColorRef Px24(CPicture0& p, int x, int y) {
        // A 24-bit pixel stores blue, green, red in that order, so bytes 2, 1, 0 become Rgb's red,
        // green and blue.
        const std::uint8_t* b = &p.pBits[static_cast<std::size_t>(y * p.Stride(24) + 3 * x)];
        return platform::Rgb(b[2], b[1], b[0]);
    }
    // One 8-bit picture whose row y, column x holds level x (256 x 2).
    void AddRamp() {
        // The ramp becomes picture 0, so every test that calls this must start with no picture.
        // Its 256 columns hold each 8-bit level once per row.
        h.AddPicture(8, 256, 2, "ramp");
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 256; ++x) Px8(Pic(0), x, y) = static_cast<std::uint8_t>(x);
    }
    // The colour the palette gives level v, or none.
    std::optional<platform::ColorRef> ColourOfLevel(int v) {
        std::int32_t band = 0;
        // The bar has two units per level (512 for 256), so level v is looked up at unit 2v. A
        // false result means the unit lies beyond the last interval.
        if (!FindPaletteBand(G(), 2 * v, band)) return std::nullopt;
        return Pal().clrInterval[band];
    }

    AppHarness h;
    CParam1* window = nullptr;
};

TEST_F(PseudoColourPage, StartsWithThePaletteCountAndTheSlidersHidden) {
    // The count edit starts at the palette's default of 16 intervals.
    EXPECT_EQ(Page().CountEdit()->text(), QStringLiteral("16"));
    EXPECT_EQ(Page().AdjustBox()->text(), QStringLiteral("Регулировка"));
    const std::pair<int, const char*> buttons[] = {{CPage2b::kCtlFill, "Заполнение"},
                                                   {CPage2b::kCtlOpen, "Открыть"},
                                                   {CPage2b::kCtlSave, "Сохранить"},
                                                   {CPage2b::kCtlApply, "Изображение"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(Page().Button(id), nullptr) << id;
        EXPECT_EQ(Page().Button(id)->text(), QString::fromUtf8(text));
        EXPECT_TRUE(Page().Button(id)->isVisible()) << id;
    }
    // The Rgb button exists on the page but stays hidden.
    EXPECT_FALSE(Page().Button(CPage2b::kCtlRgb)->isVisible());
    struct Slider {
        int id, labelId, lo, hi, at;
        const char* label;
    };
    // The averaging slider alone starts its range at 2. Every label shows its slider's start value
    // even though the state block still reads zero.
    const Slider sliders[] = {
        {CPage2b::kCtlThreshold1, CPage2b::kCtlThreshold1Text, 0, 255, 80, "Порог 1: 80"},
        {CPage2b::kCtlThreshold2, CPage2b::kCtlThreshold2Text, 0, 255, 255, "Порог 2: 255"},
        {CPage2b::kCtlDifferentiation, CPage2b::kCtlDifferentiationText, 0, 100, 10,
         "Дифференц.: 10"},
        {CPage2b::kCtlAveraging, CPage2b::kCtlAveragingText, 2, 100, 8, "Усреднен.: 8"}};
    for (const Slider& s : sliders) {
        QSlider* slider = Page().Slider(s.id);
        ASSERT_NE(slider, nullptr) << s.id;
        EXPECT_EQ(slider->minimum(), s.lo);
        EXPECT_EQ(slider->maximum(), s.hi);
        EXPECT_EQ(slider->value(), s.at);
        EXPECT_FALSE(slider->isVisible());
        EXPECT_EQ(Page().Label(s.labelId)->text(), QString::fromUtf8(s.label));
    }
    // No slider has moved: the state block's fields keep their zeros.
    EXPECT_EQ(G().nThreshold1, 0);
    EXPECT_EQ(G().nAveraging, 0);
}

// With 16 intervals of 32 units, each interval spans 16 levels, so level v takes table colour
// v/16. For example, level 37 is at unit 74, which falls in interval 2.
TEST_F(PseudoColourPage, DefaultPaletteColoursLevelVWithIntervalVOver16) {
    AddRamp();
    // With a single 8-bit picture, Apply adds a 24-bit second picture named "new" instead of
    // changing the ramp.
    Click(CPage2b::kCtlApply);
    ASSERT_EQ(G().nPictures, 2);
    CPicture0& out = Pic(1);
    EXPECT_EQ(out.nBpp, 24);
    EXPECT_STREQ(out.szName, "new");
    for (int y = 0; y < 2; ++y)
        for (int v = 0; v < 256; ++v) ASSERT_EQ(Px24(out, v, y), G().clrTable[v / 16]) << v;
    // The start-up colours: 10,10,10 for the darkest levels, red for 16..31, yellow at the top.
    EXPECT_EQ(Px24(out, 0, 0), platform::Rgb(10, 10, 10));
    EXPECT_EQ(Px24(out, 16, 0), platform::Rgb(255, 0, 0));
    EXPECT_EQ(Px24(out, 255, 1), platform::Rgb(255, 255, 32));
    // A fresh picture needs no snapshot; pressing again recolours the same second picture and
    // keeps the way back.
    EXPECT_EQ(out.nUndo, 0);
    // Interval 0 is given a new colour before the second Apply. That makes level 5's change
    // visible, and lets the undo step show that the snapshot held the start-up colour.
    Pal().clrInterval[0] = platform::Rgb(1, 2, 3);
    Click(CPage2b::kCtlApply);
    ASSERT_EQ(G().nPictures, 2);
    EXPECT_EQ(Px24(Pic(1), 5, 0), platform::Rgb(1, 2, 3));
    ASSERT_TRUE(CanUndo(Pic(1)));
    ASSERT_TRUE(PopUndo(Pic(1)));
    EXPECT_EQ(Px24(Pic(1), 5, 0), platform::Rgb(10, 10, 10));
}

// A count to type, the equal width each interval must then have, and sample levels with their
// expected interval.
struct CountCase {
    const char* name;
    std::int32_t count;
    std::int32_t width;
    // Levels and the interval each falls in (-1: none).
    std::vector<std::pair<int, int>> levels;
};

class PseudoColourCount : public PseudoColourPage,
                          public ::testing::WithParamInterface<CountCase> {};

TEST_P(PseudoColourCount, EqualWidthsAndTheColouredLevels) {
    const CountCase& c = GetParam();
    AddRamp();
    SetCount(QString::number(c.count));
    EXPECT_TRUE(h.Ui().messages.empty());
    ASSERT_EQ(Pal().nIntervals, c.count);
    // The width is 512 / count, truncated. For 3 intervals that is 512 / 3 = 170; the 3 × 170 =
    // 510 units cover 0..509, so units 510..511 (level 255) fall in no interval.
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(Pal().nWidth[i], c.width) << i;
    // Each interval gets a distinct colour, so a pixel's colour shows which interval coloured it.
    for (int i = 0; i < c.count; ++i) Pal().clrInterval[i] = platform::Rgb(i, 255 - i, 7);
    Click(CPage2b::kCtlApply);
    ASSERT_EQ(G().nPictures, 2);
    for (const auto& [v, band] : c.levels) {
        std::int32_t found = -1;
        // The result is ignored on purpose: found stays -1 when the unit lies beyond every
        // interval.
        FindPaletteBand(G(), 2 * v, found);
        EXPECT_EQ(found, band) << v;
        // A level in no interval takes the colour of the pixel coloured before it.
        const platform::ColorRef expected =
            band >= 0 ? Pal().clrInterval[band] : Px24(Pic(1), v - 1, 0);
        EXPECT_EQ(Px24(Pic(1), v, 0), expected) << v;
    }
}

// Three: level 84 is at unit 168, the last of interval 0 (0..169), while level 85 at unit 170
// opens interval 1. All: a width of 2 puts each level in its own interval.
INSTANTIATE_TEST_SUITE_P(
    Counts, PseudoColourCount,
    ::testing::Values(
        CountCase{"One", 1, 512, {{0, 0}, {128, 0}, {255, 0}}},
        CountCase{
            "Three", 3, 170, {{0, 0}, {84, 0}, {85, 1}, {169, 1}, {170, 2}, {254, 2}, {255, -1}}},
        CountCase{"All", 256, 2, {{0, 0}, {1, 1}, {100, 100}, {255, 255}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Non-numeric text, 0, 257, a negative number and empty text are each refused with one message.
// The palette keeps its 16 intervals of 32 units.
TEST_F(PseudoColourPage, ABadCountIsToldOnceWhenUsedAndChangesNothing) {
    for (const char* text : {"abc", "0", "257", "-3", ""}) {
        SCOPED_TRACE(text);
        h.Ui().messages.clear();
        SetCount(QString::fromUtf8(text));
        ASSERT_EQ(h.Ui().messages.size(), 1u);
        EXPECT_EQ(h.Ui().messages[0], "Введите целое число от 1 до 256.");
        EXPECT_EQ(Pal().nIntervals, 16);
        EXPECT_EQ(Pal().nWidth[0], kPaletteDefaultWidth);
        // Moving over the page and the bar asks nothing more, and the text stays as typed.
        for (int u : {5, 200, 600}) Move(AtUnit(u));
        EXPECT_EQ(h.Ui().messages.size(), 1u);
        EXPECT_EQ(Page().CountEdit()->text(), QString::fromUtf8(text));
    }
}

TEST_F(PseudoColourPage, TheInfoLineFollowsThePointerOverTheBarOnly) {
    // X is the level (unit / 2) and Ncol the interval index. Unit 1 gives level 0, interval 0.
    Move(AtUnit(1, 61));
    EXPECT_EQ(Info(), QStringLiteral("X: 0  Ncol: 0"));
    // Unit 511 gives level 255 (511 / 2, truncated) and interval 15 (511 / 32).
    Move(AtUnit(511));
    EXPECT_EQ(Info(), QStringLiteral("X: 255  Ncol: 15"));
    // Unit 512, column 0 and row 0 of the bar are off it: the line keeps its text.
    for (QPoint off : {AtUnit(512), AtUnit(0), AtUnit(300, CPage2b::kBarY),
                       AtUnit(300, CPage2b::kBarY + CPage2b::kBarHeight)}) {
        Move(off);
        EXPECT_EQ(Info(), QStringLiteral("X: 255  Ncol: 15"));
    }
    // Beyond the last interval no interval is named.
    SetCount(QStringLiteral("3"));
    Move(AtUnit(511));
    EXPECT_EQ(Info(), QStringLiteral("X: 255  Ncol: -"));
    // Starting at 99 shows that a failed lookup leaves the output untouched.
    std::int32_t band = 99;
    EXPECT_FALSE(FindPaletteBand(G(), 512, band));
    EXPECT_EQ(band, 99);
}

TEST_F(PseudoColourPage, DraggingInterval3WidensItAndShiftsTheLaterOnes) {
    // Interval 3 covers units 96..127.
    Drag(100, 110);
    EXPECT_EQ(Pal().nWidth[3], kPaletteDefaultWidth + 10);
    for (int i : {0, 1, 2, 4, 15}) EXPECT_EQ(Pal().nWidth[i], kPaletteDefaultWidth) << i;
    std::int32_t band = -1;
    // Interval 3 now spans 96..137 (96 + 42 − 1), so unit 138 belongs to interval 4.
    ASSERT_TRUE(FindPaletteBand(G(), 137, band));
    EXPECT_EQ(band, 3);
    ASSERT_TRUE(FindPaletteBand(G(), 138, band));
    EXPECT_EQ(band, 4);
    // The line reports the release point: unit 110 is level 55.
    EXPECT_EQ(Info(), QStringLiteral("X: 55  Ncol: 3"));
    // Far to the left: the width stops at 4.
    Drag(110, 20);
    EXPECT_EQ(Pal().nWidth[3], CPage2b::kMinWidth);
    // A move without the button, or after the release, changes no width.
    Move(AtUnit(300));
    EXPECT_EQ(Pal().nWidth[3], CPage2b::kMinWidth);
    // A press beyond the last interval picks none, so the drag after it changes nothing.
    SetCount(QStringLiteral("3"));
    Drag(511, 480);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pal().nWidth[i], 170) << i;
}

TEST_F(PseudoColourPage, ADragRecoloursTheOperatorsSecondPictureAfterOneSnapshot) {
    AddRamp();
    h.AddPicture(24, 256, 2, "mine");
    // The 0x55 fill marks the operator's own bytes, so the undo step can be checked against them.
    std::memset(Pic(1).pBits.data(), 0x55, Pic(1).pBits.size());
    const std::vector<std::uint8_t> mine(Pic(1).pBits.begin(), Pic(1).pBits.end());
    Drag(100, 120);
    EXPECT_EQ(Pic(1).nUndo, 1);  // one snapshot for the whole drag
    // Interval 3 now covers units 96..147, levels 48..73.
    EXPECT_EQ(Px24(Pic(1), 73, 0), Pal().clrInterval[3]);
    EXPECT_EQ(Px24(Pic(1), 74, 0), Pal().clrInterval[4]);
    // Popping the drag's single snapshot brings back the bytes from before the drag.
    ASSERT_TRUE(PopUndo(Pic(1)));
    EXPECT_TRUE(std::equal(mine.begin(), mine.end(), Pic(1).pBits.begin()));
}

TEST_F(PseudoColourPage, OneEightBitPictureGetsItsColouredSecondAtTheFirstDragStep) {
    AddRamp();
    // With only the ramp present, the first drag step adds a 24-bit second picture. Being new, it
    // takes no snapshot. Its colours match the palette as it stands after the whole drag.
    Drag(100, 103);
    ASSERT_EQ(G().nPictures, 2);
    EXPECT_EQ(Pic(1).nBpp, 24);
    EXPECT_EQ(Pic(1).nUndo, 0);
    for (int v = 0; v < 256; ++v) ASSERT_EQ(Px24(Pic(1), v, 1), *ColourOfLevel(v)) << v;
}

TEST_F(PseudoColourPage, ColouringTouchesNothingButAnEightAndATwentyFourBitPair) {
    // Picture 0 is 24-bit in both presses. Apply therefore adds no picture and snapshots nothing,
    // even once an 8-bit picture follows it.
    h.AddPicture(24, 16, 16, "colour");
    Click(CPage2b::kCtlApply);
    EXPECT_EQ(G().nPictures, 1);
    EXPECT_EQ(Pic(0).nUndo, 0);
    h.AddPicture(8, 16, 16);
    h.AddPicture(24, 16, 16);
    Click(CPage2b::kCtlApply);
    EXPECT_EQ(G().nPictures, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pic(i).nUndo, 0) << i;
}

TEST_F(PseudoColourPage, TheRightButtonChoosesAColourStartingFromTheCurrentOne) {
    // After the drag, interval 3 ends 10 units later, so interval 5 starts at 160 + 10 = 170.
    Drag(100, 110);
    const platform::ColorRef before = Pal().clrInterval[5];
    h.Ui().colours.push_back(platform::Rgb(1, 2, 3));
    // Interval 5 now starts at unit 170.
    QTest::mousePress(&Page(), Qt::RightButton, Qt::NoModifier, AtUnit(180));
    // The chooser is opened once, seeded with interval 5's colour from before the press, and the
    // scripted answer becomes that colour.
    ASSERT_EQ(h.Ui().colourInitials, std::vector<platform::ColorRef>{before});
    EXPECT_EQ(Pal().clrInterval[5], platform::Rgb(1, 2, 3));
    // The widths are made equal again.
    EXPECT_EQ(Pal().nWidth[3], kPaletteDefaultWidth);
    // Cancelled: nothing changes. Beyond the last interval: no chooser.
    QTest::mousePress(&Page(), Qt::RightButton, Qt::NoModifier, AtUnit(20));
    EXPECT_EQ(Pal().clrInterval[0], G().clrTable[0]);
    SetCount(QStringLiteral("3"));
    h.Ui().colours.push_back(platform::Rgb(9, 9, 9));
    QTest::mousePress(&Page(), Qt::RightButton, Qt::NoModifier, AtUnit(511));
    // The count of two shows that the press at unit 511 opened no chooser; the pushed 9,9,9 is
    // never used.
    EXPECT_EQ(h.Ui().colourInitials.size(), 2u);
    EXPECT_EQ(Pal().clrInterval[2], G().clrTable[2]);
}

// Saving writes the bytes that SerializeCol gives. A name without an extension gets .col appended,
// while an explicit .bin name is kept as given.
TEST_F(PseudoColourPage, SavedPalettesOpenWithTheirOwnWidths) {
    Drag(100, 110);
    const std::vector<std::uint8_t> dragged = SerializeCol(Pal());
    const std::string base = (h.Folder() / "pal").string();
    h.Ui().files.push_back(base);
    h.Ui().files.push_back(base + ".bin");
    Click(CPage2b::kCtlSave);
    Click(CPage2b::kCtlSave);
    EXPECT_EQ(h.Ui().dialogs.at(0).filter, CPage2b::kColFilter);
    EXPECT_EQ(testing_support::ReadBytes(base + ".col"), dragged);
    EXPECT_EQ(testing_support::ReadBytes(base + ".bin"), dragged);

    // Changing the count first means Open must restore the file's count, widths and colours, not
    // just keep what was there.
    SetCount(QStringLiteral("5"));
    h.Ui().files.push_back(base + ".col");
    Click(CPage2b::kCtlOpen);
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_EQ(SerializeCol(Pal()), dragged);
    EXPECT_EQ(Pal().nWidth[3], kPaletteDefaultWidth + 10);
    // The edit shows the count read from the file.
    EXPECT_EQ(Page().CountEdit()->text(), QStringLiteral("16"));
}

TEST_F(PseudoColourPage, ABadPaletteFileIsToldAndChangesNothing) {
    const std::string path = (h.Folder() / "bad.col").string();
    std::vector<std::uint8_t> bytes = SerializeCol(Pal());
    // The first byte is read as the interval count, and 0 lies outside 1..256.
    bytes[0] = 0;  // count 0
    testing_support::WriteBytes(path, bytes);
    const std::vector<std::uint8_t> before = SerializeCol(Pal());
    h.Ui().files.push_back(path);
    Click(CPage2b::kCtlOpen);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0],
              "Неверный файл палитры: число интервалов 0 вне пределов 1..256.\n" + path);
    EXPECT_EQ(SerializeCol(Pal()), before);

    // A save that cannot be written says so.
    h.Ui().files.push_back((h.Folder() / "none" / "pal.col").string());
    Click(CPage2b::kCtlSave);
    ASSERT_EQ(h.Ui().messages.size(), 2u);
    // rfind with position 0 returns 0 only when the message starts with this text.
    EXPECT_EQ(h.Ui().messages[1].rfind("Не удалось записать файл палитры\n", 0), 0u);
}

// ---- the adjustment ----

class PseudoColourAdjust : public PseudoColourPage {
  protected:
    // Picture 0 is current and shows the preview. The operations called directly run on picture 1,
    // so the two results can be compared.
    void SetUp() override {
        PseudoColourPage::SetUp();
        // Two pictures of the same noise: the page previews on the first (current), the
        // operations run on the second.
        for (int i = 0; i < 2; ++i) {
            h.AddPicture(8, 40, 30);
            CPicture0& p = Pic(i);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    Px8(p, x, y) = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y * 13) & 255);
            // The region spans the whole picture, so the operations cover every pixel.
            p.nRoiX1 = 0, p.nRoiY1 = 0, p.nRoiX2 = 40, p.nRoiY2 = 30;
        }
        G().nCurPicture = 0;
    }
    void Adjust(bool on) {
        // The box is clicked only when its state differs, so the page's handler runs once per real
        // change.
        if (Page().AdjustBox()->isChecked() != on) Page().AdjustBox()->click();
    }
    // pAdjustedBits may be longer than the picture. Only the first pBits.size() bytes are compared
    // with picture 1 after the real operation.
    void ExpectPreviewEqualsTheOperation() {
        const CPicture0& a = Pic(0);
        const CPicture0& b = Pic(1);
        ASSERT_GE(a.pAdjustedBits.size(), b.pBits.size());
        for (std::size_t i = 0; i < b.pBits.size(); ++i)
            ASSERT_EQ(a.pAdjustedBits[i], b.pBits[i]) << i;
    }
    void ExpectUnchanged() {
        const CPicture0& a = Pic(0);
        ASSERT_GE(a.pAdjustedBits.size(), a.pBits.size());
        EXPECT_EQ(std::memcmp(a.pAdjustedBits.data(), a.pBits.data(), a.pBits.size()), 0);
    }
};

TEST_F(PseudoColourAdjust, ThePreviewShowsThePictureUnchangedUntilASliderMoves) {
    Adjust(true);
    EXPECT_EQ(Pic(0).bAdjusted, 1);
    EXPECT_EQ(G().bLevelsPreview, 1);
    EXPECT_EQ(G().levels.useRoi, 0);
    EXPECT_TRUE(Page().Slider(CPage2b::kCtlThreshold1)->isVisible());
    ExpectUnchanged();
    // This value is set and then switched off, so the next switch-on shows whether the old preview
    // comes back.
    Page().Slider(CPage2b::kCtlThreshold1)->setValue(100);
    Adjust(false);
    EXPECT_EQ(Pic(0).bAdjusted, 0);
    EXPECT_EQ(G().bLevelsPreview, 0);
    EXPECT_FALSE(Page().Slider(CPage2b::kCtlThreshold1)->isVisible());
    // On again: the last preview is not shown again before a slider moves.
    Adjust(true);
    ExpectUnchanged();
}

TEST_F(PseudoColourAdjust, TheThresholdSlidersPreviewTheBandThreshold) {
    Adjust(true);
    // Threshold 2 is set first, so setting threshold 1 to 60 never passes it.
    Page().Slider(CPage2b::kCtlThreshold2)->setValue(200);
    Page().Slider(CPage2b::kCtlThreshold1)->setValue(60);
    EXPECT_EQ(G().nThreshold1, 60);
    EXPECT_EQ(G().nThreshold2, 200);
    EXPECT_EQ(Page().Label(CPage2b::kCtlThreshold1Text)->text(), QStringLiteral("Порог 1: 60"));
    EXPECT_EQ(Page().Label(CPage2b::kCtlThreshold2Text)->text(), QStringLiteral("Порог 2: 200"));
    // The preview's upper bound is inclusive: the operation's exclusive bound one higher.
    ThresholdBand(Pic(1), 60, 201, 1);
    ExpectPreviewEqualsTheOperation();
}

TEST_F(PseudoColourAdjust, TheDifferentiationSliderPreviewsTheDifferentiation) {
    Adjust(true);
    Page().Slider(CPage2b::kCtlDifferentiation)->setValue(40);
    EXPECT_EQ(G().nDifferentiation, 40);
    EXPECT_EQ(Page().Label(CPage2b::kCtlDifferentiationText)->text(),
              QStringLiteral("Дифференц.: 40"));
    DifferentiatePicture8(Pic(1), 40.0f);
    ExpectPreviewEqualsTheOperation();
}

TEST_F(PseudoColourAdjust, TheAveragingSliderPreviewsEvenWidthsOnly) {
    Adjust(true);
    // An odd value is shown rounded up to 8 but is neither stored nor previewed. The even value 10
    // is stored and previewed as a row running mean followed by a column running mean.
    Page().Slider(CPage2b::kCtlAveraging)->setValue(7);
    EXPECT_EQ(Page().Label(CPage2b::kCtlAveragingText)->text(), QStringLiteral("Усреднен.: 8"));
    EXPECT_EQ(G().nAveraging, 0);
    ExpectUnchanged();
    Page().Slider(CPage2b::kCtlAveraging)->setValue(10);
    EXPECT_EQ(G().nAveraging, 10);
    EXPECT_EQ(Page().Label(CPage2b::kCtlAveragingText)->text(), QStringLiteral("Усреднен.: 10"));
    ASSERT_TRUE(RowRunningMean(Pic(1), 10));
    ASSERT_TRUE(ColumnRunningMean(Pic(1), 10));
    ExpectPreviewEqualsTheOperation();
}

TEST_F(PseudoColourAdjust, LeavingThePageEndsTheAdjustment) {
    Adjust(true);
    // Switching to tab 0 unchecks the box and clears both preview flags. On return, the sliders
    // stay hidden.
    window->TabControl()->setCurrentIndex(0);
    EXPECT_FALSE(Page().AdjustBox()->isChecked());
    EXPECT_EQ(Pic(0).bAdjusted, 0);
    EXPECT_EQ(G().bLevelsPreview, 0);
    window->TabControl()->setCurrentIndex(1);
    EXPECT_FALSE(Page().Slider(CPage2b::kCtlAveraging)->isVisible());
}

TEST_F(PseudoColourPage, WithoutAPictureTheBoxStaysPressedAndNothingElseHappens) {
    // Without a picture, the box checks but shows no sliders. Leaving the page leaves it checked
    // and no preview starts.
    Page().AdjustBox()->click();
    EXPECT_TRUE(Page().AdjustBox()->isChecked());
    EXPECT_FALSE(Page().Slider(CPage2b::kCtlThreshold1)->isVisible());
    window->TabControl()->setCurrentIndex(0);
    EXPECT_TRUE(Page().AdjustBox()->isChecked());
    EXPECT_EQ(G().bLevelsPreview, 0);
}

}  // namespace
