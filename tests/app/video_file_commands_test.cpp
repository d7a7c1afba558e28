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
#include "platform/commands.h"
#include "platform/text.h"
#include "support/bmp_builder.h"
#include "video/avi_compression_dialog.h"
#include "video/avi_encoders.h"
#include "video/avi_maker.h"
#include "video/avi_writer.h"
#include "video/davi_dialog.h"

namespace {

void MakeFrameList(AppHarness& h, int count) {
    CGlobalState& g = h.G();
    platform::CopyFixed(g.szFramesDir, h.Folder().string());
    testing_support::BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    for (int k = 0; k < count; ++k) {
        const std::string name = "f" + std::to_string(k) + ".bmp";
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
    RunEventLoopUntil([&] { return h.G().bFramesRunning == 0; }, 10000);
    EXPECT_EQ(h.G().bFramesRunning, 0);
    EXPECT_EQ(h.G().nCurFrame, 3);
    ASSERT_EQ(h.G().nPictures, 1);
    EXPECT_STREQ(h.G().pPictures[0].szName, "f3.bmp");
    EXPECT_EQ(h.Frame().PaneText(1), QStringLiteral("Frame: 3"));
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdPlayFrames));
    // Stopped, the manual steps work again.
    h.Router().Send(platform::kCmdPrevFrame);
    EXPECT_STREQ(h.G().pPictures[0].szName, "f2.bmp");
}

TEST(VideoFileCommands, AviParametersShowTheListAndRefuseWhatCannotBeWritten) {
    AppHarness h;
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
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(h.G().nAviFps, 25);
    EXPECT_EQ(h.G().nFrames, 3);
}

TEST(VideoFileCommands, CompressionDialogOffersUncompressedFirst) {
    AviCompressionDialog dlg({{"", "Без сжатия"}, {"mjpeg", "Motion JPEG"}});
    ASSERT_EQ(dlg.List()->count(), 2);
    EXPECT_EQ(dlg.Chosen(), "");
    dlg.List()->setCurrentRow(1);
    EXPECT_EQ(dlg.Chosen(), "mjpeg");
}

TEST(VideoFileCommands, AnOpenedVideoIsSteppedWithTheFrameSlider) {
    AppHarness h;
    // A 12-frame file whose frame k has blue value 20 k.
    const std::string path = (h.Folder() / "film.avi").string();
    {
        std::string why;
        auto w = AviFileWriter::Create(path, 40, 30, 15, "", why);
        ASSERT_TRUE(w) << why;
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(platform::DibStride(24, 40) * 30));
        for (int k = 0; k < 12; ++k) {
            for (std::size_t i = 0; i < rows.size(); i += 3)
                rows[i] = static_cast<std::uint8_t>(20 * k);
            ASSERT_TRUE(w->WriteFrame(rows.data(), k, why));
        }
        ASSERT_TRUE(w->Finish(why));
    }
    h.AddPicture(24, 10, 10);
    h.Ui().files.push_back(path);
    h.Router().Send(platform::kCmdOpenAvi);
    ASSERT_EQ(h.G().bVideoOpen, 1);
    EXPECT_EQ(h.G().nPictures, 0);
    EXPECT_EQ(h.G().nVideoFrames, 12);
    QScrollBar* slider = h.Frame().FrameSlider();
    EXPECT_EQ(slider->maximum(), 11);
    for (const int k : {7, 2, 11}) {
        ASSERT_EQ(h.Frame().OnHScroll(kScrollThumbPosition, k), k);
        ASSERT_EQ(h.G().nPictures, 1);
        EXPECT_EQ(h.G().nVideoFrame, k);
        EXPECT_EQ(h.G().pPictures[0].pBits[0], 20 * k);
    }
}

// The largest difference between picture 0 of the document (bottom-up rows) and top-down rows.
int LargestDifference(const CGlobalState& g, const std::vector<std::uint8_t>& ref) {
    const CPicture0& p = g.pPictures[0];
    const std::int64_t stride = platform::DibStride(24, p.nWidth);
    int largest = 0;
    for (int y = 0; y < p.nHeight; ++y)
        for (int x = 0; x < p.nWidth * 3; ++x)
            largest =
                std::max(largest, std::abs(p.pBits[stride * (p.nHeight - 1 - y) + x] -
                                           ref[static_cast<std::size_t>(y) * p.nWidth * 3 + x]));
    return largest;
}

// Odd widths, dropped frames and a file without its index, stepped with the view's frame
// commands and the frame slider: the document gets every slot's picture exactly as a separate
// decode gives it, and the steps reach every slot and no further.
TEST(VideoFileCommands, EveryRoadGivesEverySlotExactly) {
    struct Case {
        const char* name;
        const char* encoder;
        const char* pixFmt;
        int width;
        int frames;
        std::vector<int> dropped;
        bool cut;
    };
    const Case cases[] = {
        {"mjpeg641", "mjpeg", "yuvj420p", 641, 8, {}, false},
        {"mjpeg422_641", "mjpeg", "yuvj422p", 641, 6, {}, false},
        {"dropped", "mjpeg", "yuvj420p", 64, 3, {1}, false},
        {"five_of_six", "mjpeg", "yuvj420p", 64, 6, {4}, false},
        {"no_index", "mpeg4", "yuv420p", 641, 30, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        const std::string path = (h.Folder() / (std::string(c.name) + ".avi")).string();
        testing_video::AviSpec spec;
        spec.encoder = c.encoder;
        spec.pixFmt = c.pixFmt;
        spec.width = c.width;
        spec.frames = c.frames;
        spec.gop = 7;
        spec.dropped = c.dropped;
        spec.cutAtIndex = c.cut;
        ASSERT_TRUE(testing_video::MakeTestAvi(path, spec));
        int w = 0, hgt = 0;
        const auto ref = testing_video::ReferenceFrames(path, w, hgt);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(c.frames));

        h.Ui().files.push_back(path);
        h.Router().Send(platform::kCmdOpenAvi);
        ASSERT_EQ(h.G().bVideoOpen, 1);
        ASSERT_EQ(h.G().nVideoFrames, c.frames);
        EXPECT_EQ(h.Frame().FrameSlider()->maximum(), c.frames - 1);
        // The view's steps: first, then forward to the last, then back to the first.
        h.Router().Send(platform::kCmdVideoFirstFrame);
        for (int k = 0; k < c.frames; ++k) {
            if (k > 0) h.Router().Send(platform::kCmdVideoNextFrame);
            ASSERT_EQ(h.G().nVideoFrame, k);
            ASSERT_EQ(h.G().nPictures, 1);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "step to " << k;
        }
        for (int k = c.frames - 2; k >= 0; --k) {
            h.Router().Send(platform::kCmdVideoPrevFrame);
            ASSERT_EQ(h.G().nVideoFrame, k);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "step back to " << k;
        }
        // The slider, in an order that leaves and re-enters gaps.
        for (int k = c.frames - 1; k >= 0; k -= 2) {
            ASSERT_EQ(h.Frame().OnHScroll(kScrollThumbPosition, k), k);
            EXPECT_EQ(h.G().nVideoFrame, k);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "slider at " << k;
        }
    }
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
    const QByteArray keep = qgetenv("VARNEL_SCREENSHOT_DAVI");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(keep)));
        AviCompressionDialog list(ListAviEncoders(640, 480), &h.Frame());
        EXPECT_TRUE(list.grab().save(QString::fromLocal8Bit(keep) + QStringLiteral(".list.png")));
    }
}

}  // namespace
