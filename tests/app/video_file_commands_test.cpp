// The frame-list and video-file commands in the running program: playback through the idle
// pump, the AVI parameters and compression dialogs, and a video opened and stepped with the
// frame slider.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include "app/app_harness.h"
#include "app/scroll_request.h"
#include "panels/calib_grid.h"
#include "panels/page1a.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "support/avi_maker.h"
#include "support/bmp_builder.h"
#include "video/avi_compression_dialog.h"
#include "video/davi_dialog.h"
#include "video/file/avi_encoders.h"
#include "video/file/avi_writer.h"

namespace {

// Writes count 40 x 30 bitmaps named f0.bmp, f1.bmp and so on into the harness folder, records
// each name and marks the list as loaded with frame 0 current; the frames folder is set to that
// folder, so the stored names are bare.
void MakeFrameList(AppHarness& h, int count) {
    CGlobalState& g = h.G();
    platform::CopyFixed(g.szFramesDir, h.Folder().string());
    testing_support::BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    for (int k = 0; k < count; ++k) {
        const std::string name = std::string("f").append(std::to_string(k)).append(".bmp");
        testing_support::WriteBytes(h.Folder() / name, testing_support::BuildBmp(spec));
        AppendFrameName(g, name.c_str());
    }
    g.nFrames = count;
    g.bFrameList = 1;
    g.nCurFrame = 0;
}

TEST(VideoFileCommands, ASequencePlaysThroughTheIdlePumpAndStops) {
    AppHarness h;
    MakeFrameList(h, 4);
    h.Router().Send(platform::kCmdPlayFrames);
    ASSERT_EQ(h.G().bFramesRunning, 1);
    EXPECT_TRUE(h.Router().IsChecked(platform::kCmdPlayFrames));
    // Pumps the event loop until playback clears its flag, giving up after the bound of 10000
    // passed.
    RunEventLoopUntil([&] { return h.G().bFramesRunning == 0; }, 10000);
    EXPECT_EQ(h.G().bFramesRunning, 0);
    // Playback ends on the last frame, 3 of frames 0 to 3, and each frame replaces the one picture
    // instead of adding another.
    EXPECT_EQ(h.G().nCurFrame, 3);
    ASSERT_EQ(h.G().nPictures, 1);
    EXPECT_STREQ(h.G().pPictures[0].szName, "f3.bmp");
    EXPECT_EQ(h.Frame().PaneText(1), QStringLiteral("Frame: 3"));
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdPlayFrames));
    // Stopped, the manual steps work again.
    h.Router().Send(platform::kCmdPrevFrame);
    // From frame 3 the previous frame is f2.bmp.
    EXPECT_STREQ(h.G().pPictures[0].szName, "f2.bmp");
}

TEST(VideoFileCommands, AviParametersShowTheListAndRefuseWhatCannotBeWritten) {
    AppHarness h;
    // Set before the dialog so its frames field starts at 4.
    h.G().nFrames = 4;
    {
        CDavi dlg(h.G());
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Params for avifile"));
        EXPECT_EQ(dlg.Field(CDavi::kCtlFrames)->text(), QStringLiteral("4"));
        EXPECT_EQ(dlg.Field(CDavi::kCtlFps)->text(), QStringLiteral("15"));
        EXPECT_EQ(dlg.Field(CDavi::kCtlWidth)->text(), QStringLiteral("0"));
        EXPECT_TRUE(dlg.Field(CDavi::kCtlWidth)->isReadOnly());
    }
    h.AddPicture(24, 101, 77);
    CDavi dlg(h.G());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Field(CDavi::kCtlWidth)->text(), QStringLiteral("101"));
    EXPECT_EQ(dlg.Field(CDavi::kCtlHeight)->text(), QStringLiteral("77"));
    const struct {
        const char* fps;
        const char* frames;
    } refused[] = {{"0", "3"}, {"-2", "3"}, {"x", "3"}, {"25", "5"}, {"25", "0"}};
    for (const auto& r : refused) {
        dlg.Field(CDavi::kCtlFps)->setText(QString::fromUtf8(r.fps));
        dlg.Field(CDavi::kCtlFrames)->setText(QString::fromUtf8(r.frames));
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), 0) << r.fps << " " << r.frames;
        EXPECT_EQ(h.G().nFrames, 4);
    }
    EXPECT_EQ(h.Ui().messages.size(), std::size(refused));
    dlg.Field(CDavi::kCtlFps)->setText(QStringLiteral("25"));
    dlg.Field(CDavi::kCtlFrames)->setText(QStringLiteral("3"));
    // 25 fps with 3 of the 4 frames is accepted and lowers nFrames to 3.
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(h.G().nAviFps, 25);
    EXPECT_EQ(h.G().nFrames, 3);
}

TEST(VideoFileCommands, CompressionDialogOffersUncompressedFirst) {
    // Entries are pairs of an encoder id and a shown name; the empty id stands first for no
    // compression and is the choice until another row is picked.
    AviCompressionDialog dlg({{"", "Без сжатия"}, {"mjpeg", "Motion JPEG"}});
    ASSERT_EQ(dlg.List()->count(), 2);
    EXPECT_EQ(dlg.Chosen(), "");
    dlg.List()->setCurrentRow(1);
    EXPECT_EQ(dlg.Chosen(), "mjpeg");
}

// A file of that many frames whose frame k has blue value 20 k.
void WriteBlueSteps(const std::string& path, int frames) {
    // 40 x 30 at 15 frames a second; frame k's blue is 20 k, so 12 frames reach 220 and stay
    // within a byte.
    const platform::Status written = testing_video::WriteProgramAvi(
        path, 40, 30, 15, frames, [](int k) { return testing_video::BlueStepRows(k, 20, 40, 30); });
    ASSERT_TRUE(written) << written.message;
}

TEST(VideoFileCommands, AnOpenedVideoIsSteppedWithTheFrameSlider) {
    AppHarness h;
    const std::string path = (h.Folder() / "film.avi").string();
    WriteBlueSteps(path, 12);
    // A picture loaded before the video, which the opening removes.
    h.AddPicture(24, 10, 10);
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdOpenAvi);
    ASSERT_EQ(h.G().bVideoOpen, 1);
    EXPECT_EQ(h.G().nPictures, 0);
    EXPECT_EQ(h.G().nVideoFrames, 12);
    QScrollBar* slider = h.Frame().FrameSlider();
    // The slider runs over frame numbers 0 to 11 for 12 frames.
    EXPECT_EQ(slider->maximum(), 11);
    for (const int k : {7, 2, 11}) {
        // OnHScroll returns the position it moved to; the order 7, 2, 11 jumps both forward and
        // back.
        ASSERT_EQ(h.Frame().OnHScroll(kScrollThumbPosition, k), k);
        ASSERT_EQ(h.G().nPictures, 1);
        EXPECT_EQ(h.G().nVideoFrame, k);
        // Byte 0 of a 24-bit picture is blue, so frame 7 gives 140.
        EXPECT_EQ(h.G().pPictures[0].pBits[0], 20 * k);
    }
}

// The pictures a video replaces leave the picture table with them, not at the first frame step.
TEST(VideoFileCommands, AnOpenedVideoEmptiesThePictureTableAtOnce) {
    AppHarness h;
    const std::string path = (h.Folder() / "film.avi").string();
    WriteBlueSteps(path, 4);
    CPage1a& table = *h.Frame().Page1a();
    ASSERT_TRUE(table.isVisible());
    h.AddPicture(24, 10, 10, "a.bmp");
    h.AddPicture(8, 12, 12, "b.bmp");
    table.FillPictureTable();
    ASSERT_EQ(table.Grid()->RowCount(), 1 + 2);  // the heading row and a row a picture
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdOpenAvi);
    ASSERT_EQ(h.G().bVideoOpen, 1);
    ASSERT_EQ(h.G().nPictures, 0);
    // Only the heading row is left.
    EXPECT_EQ(table.Grid()->RowCount(), 1);
    // A file that does not open leaves the pictures and their rows.
    h.AddPicture(24, 10, 10, "c.bmp");
    table.FillPictureTable();
    const std::string bad = (h.Folder() / "bad.avi").string();
    // Four bytes of a RIFF header are not a readable video, so this opening fails.
    testing_support::WriteBytes(bad, {'R', 'I', 'F', 'F'});
    h.Ui().files.push_back(bad);
    h.Router().Send(platform::kCmdOpenAvi);
    EXPECT_EQ(h.G().nPictures, 1);
    EXPECT_EQ(table.Grid()->RowCount(), 1 + 1);
    // Only the first five characters of the name cell are compared.
    EXPECT_EQ(table.Grid()->Text(1, CPage1a::kColName).left(5), QStringLiteral("c.bmp"));
}

// The thumb and the frame counter in status pane 2 are the new file's from its opening, not the
// last file's until the first step.
TEST(VideoFileCommands, AFileOpenedAfterAnotherShowsItsFrameZeroOnTheThumbAndTheCounter) {
    AppHarness h;
    const std::string longer = (h.Folder() / "long.avi").string();
    const std::string shorter = (h.Folder() / "short.avi").string();
    WriteBlueSteps(longer, 12);
    WriteBlueSteps(shorter, 5);
    // No video yet, so pane 2 is empty.
    ASSERT_EQ(h.Frame().PaneText(2), QString());
    h.Ui().files.push_back(longer);
    h.Router().Send(platform::kCmdOpenAvi);
    EXPECT_EQ(h.Frame().PaneText(2), QStringLiteral("Число кадров: 12  nFrame: 0"));
    QScrollBar* slider = h.Frame().FrameSlider();
    ASSERT_EQ(h.Frame().OnHScroll(kScrollThumbPosition, 11), 11);
    ASSERT_EQ(slider->value(), 11);
    // The view's step back writes the counter of the first file.
    h.Router().Send(platform::kCmdVideoPrevFrame);
    ASSERT_EQ(h.Frame().PaneText(2), QStringLiteral("Число кадров: 12  nFrame: 10"));
    h.Ui().files.push_back(shorter);
    // Opening the 5-frame file resets the frame, the slider range and value, and the counter.
    h.Router().Send(platform::kCmdOpenAvi);
    ASSERT_EQ(h.G().bVideoOpen, 1);
    EXPECT_EQ(h.G().nVideoFrames, 5);
    EXPECT_EQ(h.G().nVideoFrame, 0);
    EXPECT_EQ(slider->maximum(), 4);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(h.Frame().PaneText(2), QStringLiteral("Число кадров: 5  nFrame: 0"));
    // A step from there moves from frame 0.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(h.G().nVideoFrame, 1);
    EXPECT_EQ(slider->value(), 1);
}

}  // namespace

namespace {

// With VARNEL_SCREENSHOT_DAVI=<file.png> the dialog's picture is kept for a look.
TEST(VideoFileCommands, ParametersDialogHasTheTemplateSize) {
    AppHarness h;
    h.G().nFrames = 12;
    h.AddPicture(24, 640, 480);
    CDavi dlg(h.G(), &h.Frame());
    dlg.OnInitDialog();
    const QPixmap shot = dlg.grab();
    EXPECT_EQ(shot.size(), QSize(279, 152));  // 186 x 94 dialog units
    // Only when the variable is set are the shot and a picture of the encoder list saved, the list
    // built for a 640 x 480 picture and written with .list.png appended to the same name.
    const QByteArray keep = qgetenv("VARNEL_SCREENSHOT_DAVI");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(keep)));
        AviCompressionDialog list(ListAviEncoders(640, 480), &h.Frame());
        EXPECT_TRUE(list.grab().save(QString::fromLocal8Bit(keep) + QStringLiteral(".list.png")));
    }
}

}  // namespace
