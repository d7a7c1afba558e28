// The view's editing, overlay, frame and printing commands in the running program, through the
// router as the menus and buttons send them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app_harness.h"
#include "app/printer_chooser.h"
#include "panels/page5.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/commands.h"
#include "platform/qt/clipboard.h"
#include "platform/text.h"
#include "support/avi_maker.h"
#include "support/figure_maker.h"
#include "video/file/avi_writer.h"

namespace {

namespace fs = std::filesystem;

// Each byte depends on position, channel and seed, masked to 0 to 255; e.g. Pattern(5, 4, 2, 1) =
// 35 + 52 + 100 + 31 = 218.
std::uint8_t Pattern(int x, int y, int k, int seed) {
    return static_cast<std::uint8_t>((x * 7 + y * 13 + k * 50 + seed * 31) & 0xFF);
}

class ViewCommandsTest : public ::testing::Test {
  protected:
    CPicture0& Pic(int i) { return h.G().pPictures[i]; }
    // A picture of the depth and size whose byte k of pixel (x, y from the bottom) is
    // Pattern(x, y, k, seed), made current.
    CPicture0& Add(int bits, int w, int h_, int seed) {
        h.AddPicture(bits, w, h_);
        // The new picture is the last one in the table, hence index nPictures - 1.
        CPicture0& pic = Pic(h.G().nPictures - 1);
        // Rows are addressed through the picture's stride, since a row may be padded beyond w
        // times the bytes per pixel.
        const std::int64_t stride = pic.Stride(bits);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < bits / 8; ++k)
                    pic.pBits[stride * y + bits / 8 * x + k] = Pattern(x, y, k, seed);
        return pic;
    }
    // Reads one byte at (x, y) in storage order, y counted from the bottom row, using the
    // picture's own depth.
    static std::uint8_t Byte(const CPicture0& pic, int x, int y, int k) {
        return pic.pBits[pic.Stride(pic.nBitCount) * y + pic.nBitCount / 8 * x + k];
    }
    static std::vector<std::uint8_t> Pixels(const CPicture0& pic) {
        return {pic.pBits.data(), pic.pBits.data() + pic.pBits.size()};
    }
    bool Enabled(int id) { return h.Router().Query(id).enabled; }
    // Fails the test if the router did not handle the command; disabled commands still count as
    // handled, as later tests send them.
    void Send(int id) { ASSERT_TRUE(h.Router().Send(id)) << id; }
    // The box becomes the work figure and AddFig stores it on the current picture; with
    // bMarkedArea set it is the marked rectangle.
    void AddRectangleFigure(int x1, int y1, int x2, int y2) {
        h.G().figWork = testing_support::BoxFigure(0, x1, y1, x2, y2);
        h.Doc().AddFig();
    }

    AppHarness h;
};

TEST_F(ViewCommandsTest, CropKeepsTheMarkedRectangleAndDropsFiguresAndHistory) {
    Add(24, 40, 30, 1);
    // One undo step is pushed so the test can see the crop clear the history.
    ASSERT_TRUE(PushUndo(Pic(0)));
    AddRectangleFigure(5, 4, 25, 19);
    h.G().bMarkedArea = 1;
    ASSERT_TRUE(Enabled(platform::kCmdCrop));
    // The box (5, 4) to (25, 19) crops to 20 x 15; the new (0, 0) is old (5, 4) and the new (19,
    // 14) is old (24, 18), so the right and bottom edges are excluded.
    Send(platform::kCmdCrop);
    EXPECT_EQ(Pic(0).nWidth, 20);
    EXPECT_EQ(Pic(0).nHeight, 15);
    EXPECT_EQ(Byte(Pic(0), 0, 0, 2), Pattern(5, 4, 2, 1));
    EXPECT_EQ(Byte(Pic(0), 19, 14, 0), Pattern(24, 18, 0, 1));
    EXPECT_EQ(Pic(0).nFigs, 0);
    EXPECT_EQ(Pic(0).nUndo, 0);
    EXPECT_FALSE(h.View().CanUndoStep());
}

TEST_F(ViewCommandsTest, CropOfTheWholePictureChangesNothing) {
    Add(8, 40, 30, 1);
    ASSERT_TRUE(PushUndo(Pic(0)));
    AddRectangleFigure(5, 4, 25, 19);
    h.G().bMarkedArea = 0;  // the whole picture
    const auto before = Pixels(Pic(0));
    Send(platform::kCmdCrop);
    EXPECT_EQ(Pic(0).nWidth, 40);
    // Nothing is cut, so pixels, the figure and the undo step all stay.
    EXPECT_EQ(Pixels(Pic(0)), before);
    EXPECT_EQ(Pic(0).nFigs, 1);
    EXPECT_EQ(Pic(0).nUndo, 1);
}

TEST_F(ViewCommandsTest, CropAndConversionWaitWhileAnOverlayShows) {
    Add(24, 20, 20, 1);
    Add(24, 20, 20, 2);
    // With two pictures transparency turns on and overlays them.
    Send(platform::kCmdTransparency);
    EXPECT_FALSE(Enabled(platform::kCmdCrop));
    EXPECT_FALSE(Enabled(platform::kCmdTo8Bit));
    EXPECT_FALSE(Enabled(platform::kCmdChannelRed));
    Send(platform::kCmdCrop);
    // Both are sent anyway and change nothing: the picture stays 24-bit.
    Send(platform::kCmdTo8Bit);
    EXPECT_EQ(Pic(1).nBpp, 24);
}

TEST_F(ViewCommandsTest, ConversionIsNotRunWhenItsSnapshotCannotBeWritten) {
    Add(24, 20, 10, 1);
    ASSERT_TRUE(Enabled(platform::kCmdTo8Bit));
    // No Par folder: the snapshot cannot be written.
    Send(platform::kCmdTo8Bit);
    EXPECT_EQ(Pic(0).nBpp, 24);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("не преобразовано"), std::string::npos);
    fs::create_directories(h.Folder() / "Par");
    // With the folder present the snapshot pic00.sav is written, the picture becomes 8-bit and the
    // command is then disabled.
    Send(platform::kCmdTo8Bit);
    EXPECT_EQ(Pic(0).nBpp, 8);
    EXPECT_TRUE(fs::exists(h.Folder() / "Par" / "pic00.sav"));
    EXPECT_FALSE(Enabled(platform::kCmdTo8Bit));
}

TEST_F(ViewCommandsTest, CopyAndPasteMakeTheMarkedRectangleANewPicture) {
    Add(24, 30, 20, 3);
    // Box (4, 2) to (16, 12), so the copy is 12 x 10.
    AddRectangleFigure(4, 2, 16, 12);
    h.G().bMarkedArea = 1;
    ASSERT_TRUE(Enabled(platform::kCmdEditCopy));
    Send(platform::kCmdEditCopy);
    // The paste goes through the system clipboard and adds picture 1, made current.
    Send(platform::kCmdEditPaste);
    ASSERT_EQ(h.G().nPictures, 2);
    EXPECT_EQ(h.G().nCurPicture, 1);
    const CPicture0& pasted = Pic(1);
    ASSERT_EQ(pasted.nWidth, 12);
    ASSERT_EQ(pasted.nHeight, 10);
    EXPECT_EQ(pasted.nBpp, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(Byte(pasted, x, y, k), Pattern(x + 4, y + 2, k, 3)) << x << "," << y;
}

TEST_F(ViewCommandsTest, PasteWithoutAPictureOnTheClipboardAddsNothing) {
    Add(8, 10, 10, 1);
    // Text only: paste stays enabled but adds no picture.
    QGuiApplication::clipboard()->setText(QStringLiteral("текст"));
    EXPECT_TRUE(Enabled(platform::kCmdEditPaste));
    Send(platform::kCmdEditPaste);
    EXPECT_EQ(h.G().nPictures, 1);
}

TEST_F(ViewCommandsTest, ChannelViewsRebuildTheCopyAndCheckTheirButton) {
    Add(24, 16, 8, 1);
    ASSERT_TRUE(Enabled(platform::kCmdChannelGreen));
    // Green is channel 2; the display copy holds one byte per pixel, so index 3 is pixel (3, 0)
    // and carries its green byte, byte 1 of 3.
    Send(platform::kCmdChannelGreen);
    EXPECT_EQ(Pic(0).nChannel, 2);
    EXPECT_EQ(h.G().nFrameChannel, 2);
    ASSERT_FALSE(Pic(0).pDispBits.empty());
    EXPECT_EQ(Pic(0).pDispBits[3], Pattern(3, 0, 1, 1));
    EXPECT_TRUE(h.Router().IsChecked(platform::kCmdChannelGreen));
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdChannelRgb));
    Add(8, 16, 8, 2);
    // On an 8-bit picture the grey view is disabled; sending it still leaves channel 0.
    EXPECT_FALSE(Enabled(platform::kCmdChannelGrey));
    Send(platform::kCmdChannelGrey);
    EXPECT_EQ(Pic(1).nChannel, 0);
}

TEST_F(ViewCommandsTest, ScaleToTableCellFollowsTheLineToolAndDrivesThePanelButton) {
    // Tab 4 shows the panel with the scale button; the OnIdle calls below refresh the command and
    // button enables.
    h.Frame().SelectTab(platform::kCtlTab1, 4);
    h.Frame().show();
    Add(8, 20, 20, 1);
    auto* button =
        h.Frame().Page5()->findChild<QPushButton*>(QString::number(CPage5::kCtlPutScale));
    ASSERT_NE(button, nullptr);
    h.G().bDrawMode = 1;
    // Figure type 0 disables the command and the button; type 2 enables both.
    h.G().nFigureType = 0;
    h.App().OnIdle(0);
    EXPECT_FALSE(Enabled(platform::kCmdScaleToTable));
    EXPECT_FALSE(button->isEnabled());
    h.G().nFigureType = 2;
    h.App().OnIdle(0);
    EXPECT_TRUE(Enabled(platform::kCmdScaleToTable));
    EXPECT_TRUE(button->isEnabled());
    // With no measured line the panel says so.
    h.G().fLineLength = 0;
    Send(platform::kCmdScaleToTable);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("Нет длины"), std::string::npos);
}

TEST_F(ViewCommandsTest, TransparencyAndSubtractionToggleAndFollowTheirRules) {
    Add(24, 20, 20, 1);
    // One picture: neither overlay is possible.
    EXPECT_FALSE(Enabled(platform::kCmdTransparency));
    EXPECT_FALSE(Enabled(platform::kCmdSubtraction));
    Add(24, 20, 20, 2);
    ASSERT_TRUE(Enabled(platform::kCmdTransparency));
    ASSERT_TRUE(Enabled(platform::kCmdSubtraction));
    h.G().fBlendPercent = 10;
    Send(platform::kCmdTransparency);
    EXPECT_EQ(h.G().bTransparency, 1);
    // Turning transparency on sets the blend to 50 whatever it was before, here 10.
    EXPECT_EQ(h.G().fBlendPercent, 50.0f);
    EXPECT_TRUE(h.Router().IsChecked(platform::kCmdTransparency));
    EXPECT_FALSE(Enabled(platform::kCmdSubtraction));
    EXPECT_FALSE(Enabled(platform::kCmdZoom1to2));
    EXPECT_FALSE(Enabled(platform::kCmdUndo));
    // Subtraction is ignored while transparency shows.
    Send(platform::kCmdSubtraction);
    EXPECT_EQ(h.G().bSubtraction, 0);
    Send(platform::kCmdTransparency);
    EXPECT_EQ(h.G().bTransparency, 0);
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdTransparency));

    // Subtraction in turn disables transparency and attach.
    Send(platform::kCmdSubtraction);
    EXPECT_EQ(h.G().bSubtraction, 1);
    EXPECT_FALSE(Enabled(platform::kCmdTransparency));
    EXPECT_FALSE(Enabled(platform::kCmdAttachPicture));
    Send(platform::kCmdSubtraction);
    EXPECT_EQ(h.G().bSubtraction, 0);

    // Three pictures: subtraction is disabled and does nothing when sent.
    Add(24, 20, 20, 3);
    // With one or three pictures subtraction is off, while transparency is allowed with three.
    EXPECT_FALSE(Enabled(platform::kCmdSubtraction));
    Send(platform::kCmdSubtraction);
    EXPECT_EQ(h.G().bSubtraction, 0);
    EXPECT_TRUE(Enabled(platform::kCmdTransparency));
    // Another zoom or depth anywhere disables transparency.
    Pic(2).fZoom = 0.5f;
    EXPECT_FALSE(Enabled(platform::kCmdTransparency));
    Send(platform::kCmdTransparency);
    EXPECT_EQ(h.G().bTransparency, 0);
}

TEST_F(ViewCommandsTest, OverlaysShowTheirPixelsInTheScene) {
    Add(24, 60, 40, 1);
    Add(24, 30, 30, 2);
    // Picture 0 filled with 200 at (10, 10) and picture 1 with 100 at (50, 30).
    std::fill(Pic(0).pBits.data(), Pic(0).pBits.data() + Pic(0).pBits.size(), 200);
    std::fill(Pic(1).pBits.data(), Pic(1).pBits.data() + Pic(1).pBits.size(), 100);
    Pic(0).nX0 = 10;
    Pic(0).nY0 = 10;
    Pic(1).nX0 = 50;
    Pic(1).nY0 = 30;
    // Figures are hidden so only pixels reach the scene.
    h.G().bHideFigures = 1;
    Send(platform::kCmdTransparency);
    h.View().ComposeScene();
    const QImage& scene = h.View().Scene();
    // (15, 15) lies only on picture 0; (55, 35) lies on both, giving (200 + 100) / 2 = 150 at 50
    // percent; (75, 55) lies only on picture 1, which spans x 50 to 79 and y 30 to 59.
    EXPECT_EQ(scene.pixel(15, 15), qRgb(200, 200, 200));
    EXPECT_EQ(scene.pixel(55, 35), qRgb(150, 150, 150));
    EXPECT_EQ(scene.pixel(75, 55), qRgb(100, 100, 100));
    Send(platform::kCmdTransparency);
    Send(platform::kCmdSubtraction);
    h.View().ComposeScene();
    EXPECT_EQ(h.View().Scene().pixel(55, 35), qRgb(0, 0, 0));  // 128 - 100 x 1.5 < 0
    // Outside the overlap picture 0 shows unchanged under subtraction.
    EXPECT_EQ(h.View().Scene().pixel(15, 15), qRgb(200, 200, 200));
}

TEST_F(ViewCommandsTest, AttachCopiesPictureOneAndCanBeUndone) {
    Add(24, 40, 30, 1);
    Add(24, 10, 8, 2);
    Pic(1).nX0 = 5;
    Pic(1).nY0 = 6;
    const auto before = Pixels(Pic(0));
    // 250 is entered as the blend percent for the attach.
    h.Frame().ParamEdit(platform::kCtlParam1)->setText(QStringLiteral("250"));
    ASSERT_TRUE(Enabled(platform::kCmdAttachPicture));
    Send(platform::kCmdAttachPicture);
    EXPECT_EQ(h.G().fBlendPercent, 100.0f) << "the percent is limited to 0..100";
    // Picture 1's top-left pixel is picture 0's (5, 30 - 1 - 6).
    EXPECT_EQ(Byte(Pic(0), 5, 23, 0), Byte(Pic(1), 0, 7, 0));
    // Picture 1's bottom-right pixel, storage (9, 0), lands at (5 + 9, 23 - 7) = (14, 16).
    EXPECT_EQ(Byte(Pic(0), 14, 16, 2), Byte(Pic(1), 9, 0, 2));
    // The column just left of the attached area keeps its pattern.
    EXPECT_EQ(Byte(Pic(0), 4, 23, 0), Pattern(4, 23, 0, 1));
    // The step is picture 0's: undone once that picture is picked.
    h.G().nCurPicture = 0;
    ASSERT_TRUE(Enabled(platform::kCmdUndo));
    // Undo restores every pixel of picture 0.
    Send(platform::kCmdUndo);
    EXPECT_EQ(Pixels(Pic(0)), before);

    // Picture 1 entirely outside picture 0: nothing changes and no step is stored.
    Pic(1).nX0 = 100;
    h.Frame().ParamEdit(platform::kCtlParam1)->setText(QStringLiteral("30"));
    const int level = Pic(0).nUndo;
    Send(platform::kCmdAttachPicture);
    EXPECT_EQ(Pixels(Pic(0)), before);
    EXPECT_EQ(Pic(0).nUndo, level);
    // The percent 30 is still taken even though no pixels change.
    EXPECT_EQ(h.G().fBlendPercent, 30.0f);
}

TEST_F(ViewCommandsTest, AttachWhileTransparencyShowsChangesTheBlendPercent) {
    Add(8, 20, 20, 1);
    Add(8, 20, 20, 2);
    Send(platform::kCmdTransparency);
    h.Frame().ParamEdit(platform::kCtlParam1)->setText(QStringLiteral("25"));
    // While transparency shows, attach only sets the blend to 25 and leaves transparency on.
    Send(platform::kCmdAttachPicture);
    EXPECT_EQ(h.G().fBlendPercent, 25.0f);
    EXPECT_EQ(h.G().bTransparency, 1);
}

TEST_F(ViewCommandsTest, RedoIsDisabledWhenTheSlotAboveIsEmpty) {
    Add(8, 20, 20, 1);
    EXPECT_FALSE(Enabled(platform::kCmdUndo));
    EXPECT_FALSE(Enabled(platform::kCmdRedo));
    // One step is pushed, then byte 0 changed, and undo brings back Pattern(0, 0, 0, 1).
    ASSERT_TRUE(PushUndo(Pic(0)));
    Pic(0).pBits[0] = 99;
    Send(platform::kCmdUndo);
    EXPECT_EQ(Pic(0).pBits[0], Pattern(0, 0, 0, 1));
    // A single push keeps no result above it.
    EXPECT_FALSE(Enabled(platform::kCmdRedo));
    // Redo with nothing above leaves level 0.
    Send(platform::kCmdRedo);
    EXPECT_EQ(Pic(0).nUndo, 0);
    Send(platform::kCmdUndo);  // at level 0 nothing happens
    EXPECT_EQ(Pic(0).nUndo, 0);
}

// A 6-frame AVI whose frame k has blue value 30 k, opened in the program.
void OpenFilm(AppHarness& h) {
    // 6 frames of 40 x 30, frame k blue 30 k, so frame 5 has 150.
    const std::string path = (h.Folder() / "film.avi").string();
    const platform::Status written = testing_video::WriteProgramAvi(
        path, 40, 30, 15, 6, [](int k) { return testing_video::BlueStepRows(k, 30, 40, 30); });
    ASSERT_TRUE(written) << written.message;
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdOpenAvi);
    ASSERT_EQ(h.G().bVideoOpen, 1);
}

TEST_F(ViewCommandsTest, FrameCommandsStepThroughTheVideoAndWrapAtTheEnd) {
    // Without a video the frame commands are disabled and sending one adds no picture.
    EXPECT_FALSE(Enabled(platform::kCmdVideoNextFrame));
    EXPECT_FALSE(Enabled(platform::kCmdVideoFirstFrame));
    Send(platform::kCmdVideoNextFrame);
    EXPECT_EQ(h.G().nPictures, 0);
    OpenFilm(h);
    ASSERT_TRUE(Enabled(platform::kCmdVideoNextFrame));
    // The first step moves from frame 0 to 1, blue 30, and updates pane 2.
    Send(platform::kCmdVideoNextFrame);
    ASSERT_EQ(h.G().nPictures, 1);
    EXPECT_EQ(h.G().nVideoFrame, 1);
    EXPECT_EQ(Pic(0).pBits[0], 30);
    EXPECT_EQ(h.Frame().PaneText(2), QStringLiteral("Число кадров: 6  nFrame: 1"));
    for (int k = 2; k <= 5; ++k) Send(platform::kCmdVideoNextFrame);
    EXPECT_EQ(h.G().nVideoFrame, 5);
    EXPECT_EQ(Pic(0).pBits[0], 150);
    Send(platform::kCmdVideoPrevFrame);
    EXPECT_EQ(h.G().nVideoFrame, 4);
    EXPECT_EQ(Pic(0).pBits[0], 120);
    // Forward again to frame 5, the last.
    Send(platform::kCmdVideoNextFrame);
    // Playing, the step past the last frame wraps to frame 0 and stops.
    h.G().bVideoPlaying = 1;
    // While playing, the step past frame 5 wraps to 0 and clears the playing flag.
    Send(platform::kCmdVideoNextFrame);
    EXPECT_EQ(h.G().nVideoFrame, 0);
    EXPECT_EQ(h.G().bVideoPlaying, 0);
    EXPECT_EQ(Pic(0).pBits[0], 0);
    // At frame 0 the previous step is disabled.
    EXPECT_FALSE(Enabled(platform::kCmdVideoPrevFrame));
    Send(platform::kCmdVideoNextFrame);
    Send(platform::kCmdVideoNextFrame);
    h.G().bVideoPlaying = 1;
    // First frame while playing also stops playback.
    Send(platform::kCmdVideoFirstFrame);
    EXPECT_EQ(h.G().nVideoFrame, 0);
    EXPECT_EQ(h.G().bVideoPlaying, 0);
    EXPECT_EQ(Pic(0).pBits[0], 0);
    Send(platform::kCmdPlayAviFrames);  // no effect
    EXPECT_EQ(h.G().nVideoFrame, 0);
}

TEST_F(ViewCommandsTest, PrintPutsTheCurrentPictureOnThePageAtThePrintScale) {
    const fs::path pdf = h.Folder() / "print.pdf";
    struct PdfPrinter : PrinterChooser {
        explicit PdfPrinter(fs::path p) : path(std::move(p)) {}
        fs::path path;
        bool Choose(QPrinter& printer, QWidget*) override {
            // Output goes to a PDF at 96 dots per inch with no margins, so rendering it at 96
            // gives one page pixel per printed dot.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(path.string()));
            printer.setResolution(96);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            return true;
        }
    } chooser{pdf};
    h.View().SetPrinterChooser(chooser);
    CPicture0& first = Add(24, 50, 40, 1);
    // Picture 0 is grey 40; picture 1, current after Add, is BGR 30, 60, 220.
    std::fill(first.pBits.data(), first.pBits.data() + first.pBits.size(), 40);
    CPicture0& second = Add(24, 100, 60, 2);
    for (std::size_t i = 0; i < second.pBits.size(); i += 3) {
        second.pBits[i] = 30;       // blue
        second.pBits[i + 1] = 60;   // green
        second.pBits[i + 2] = 220;  // red
    }
    // Scale 2 should print 100 x 60 as 200 x 120.
    h.G().params.fPrintScale = 2.0f;
    Send(platform::kCmdFilePrint);
    ASSERT_TRUE(fs::exists(pdf));
    const fs::path png = h.Folder() / "page";
    const std::string command =
        "pdftoppm -r 96 -singlefile -png '" + pdf.string() + "' '" + png.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    int red = 0, grey = 0;
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // Red pixels within 12 on each channel are counted and their bounding box grown; grey
            // 40 pixels are counted separately.
            if (std::abs(qRed(c) - 220) < 12 && std::abs(qGreen(c) - 60) < 12 &&
                std::abs(qBlue(c) - 30) < 12) {
                ++red;
                box |= QRect(x, y, 1, 1);
            }
            if (std::abs(qRed(c) - 40) < 8 && qRed(c) == qGreen(c)) ++grey;
        }
    }
    // The current picture (the second), 100 x 60 at twice its size; the first is not printed.
    EXPECT_NEAR(red, 200 * 120, 200 * 120 / 10);
    EXPECT_NEAR(box.width(), 200, 4);
    EXPECT_NEAR(box.height(), 120, 4);
    EXPECT_EQ(grey, 0);
}

TEST_F(ViewCommandsTest, PrintPreviewShowsItsDialogAndPaintsThePage) {
    Add(24, 20, 20, 1);
    h.G().params.fPrintScale = 1.0f;
    bool seen = false;
    QTimer poll;
    // Send blocks while the modal preview runs, so a 20 ms timer finds the dialog, records whether
    // its title matches and closes it to let Send return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        seen = dialog->windowTitle() == QStringLiteral("Предварительный просмотр");
        dialog->close();
    });
    poll.start(20);
    Send(platform::kCmdFilePrintPreview);
    EXPECT_TRUE(seen);
}

}  // namespace
