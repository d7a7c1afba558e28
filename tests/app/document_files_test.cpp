// The document's *.idfx and *.par commands in the running program, headless: the choosers are
// answered by the scripted UI.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "app_harness.h"
#include "panels/page3.h"
#include "panels/page5.h"
#include "picture/fig_io.h"
#include "picture/global_state.h"
#include "picture/idfx_file.h"
#include "picture/param_file.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "support/bmp_builder.h"
#include "support/figure_maker.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Each test gets a fresh harness; SetUp hooks the router so every routed redraw command is
// counted, letting a test check that an open repaints the view.
class DocumentFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only kCmdRedraw ids are counted; a test resets the counter just before the command it
        // watches.
        h.Router().SetAfterCommand([this](int id) {
            if (id == platform::kCmdRedraw) ++redraws;
        });
    }
    std::string In(const std::string& name) { return (h.Folder() / name).string(); }
    CPicture0& Pic(int i) { return h.G().pPictures[i]; }
    // Queues the path the scripted chooser returns for the next file dialog; with the queue empty
    // the chooser acts as cancelled, which the empty send near the end of the save-name test
    // relies on.
    void Answer(const std::string& path) { h.Ui().files.push_back(path); }

    AppHarness h;
    int redraws = 0;
};

TEST_F(DocumentFiles, SaveIdfxThenOpenItAsANewPictureWithItsFigures) {
    // Saving is disabled with no picture and becomes enabled once AddPicture makes one.
    EXPECT_FALSE(h.Router().Query(platform::kCmdSaveIdfx).enabled);
    h.AddPicture(8, 6, 4, "first");
    EXPECT_TRUE(h.Router().Query(platform::kCmdSaveIdfx).enabled);
    EXPECT_TRUE(h.Router().Query(platform::kCmdOpenIdfx).enabled);
    CPicture0& src = Pic(0);
    // Each byte holds its own index, wrapping at 256 through the cast, so the byte comparison
    // after the round trip catches any reordering or loss.
    for (std::size_t i = 0; i < src.pBits.size(); ++i) src.pBits[i] = static_cast<std::uint8_t>(i);
    src.bCalibrated = 1;
    src.nScalePixels = 7;
    src.fScaleValue = 3.0f;
    h.G().figWork = testing_support::ContourFigure(kFigPolyline, {{0, 0}, {5, 3}, {2, 1}});
    // Each AddFig takes figWork; the last one added becomes current, which is why nCurFig is
    // expected to be 1 after the open.
    h.Doc().AddFig();
    h.G().figWork = testing_support::BoxFigure(kFigRectangle, 1, 1, 4, 3);
    h.Doc().AddFig();

    // A name with no extension gets .idfx added by the save, as the exists check shows.
    Answer(In("pic"));
    h.Router().Send(platform::kCmdSaveIdfx);
    ASSERT_TRUE(fs::exists(In("pic.idfx")));
    EXPECT_TRUE(h.Ui().messages.empty());
    ASSERT_FALSE(h.Ui().dialogs.empty());
    EXPECT_EQ(h.Ui().dialogs.back().filter, kIdfxFilter);
    EXPECT_TRUE(h.Ui().dialogs.back().overwritePrompt);

    // The state's scale and colours, not the file's, go to the new picture and its figures.
    h.G().params.nScalePixels = 40;
    h.G().params.fScaleValue = 10.0f;
    h.G().params.clrFigure = platform::Rgb(1, 2, 3);
    h.G().params.clrFigureText = platform::Rgb(4, 5, 6);
    // Draw mode is switched on here so the open can be seen to switch it off, both in the state
    // and on the Draw mode action.
    h.G().bDrawMode = 1;
    // Resetting here makes the later check count only redraws caused by the open.
    redraws = 0;
    Answer(In("pic.idfx"));
    h.Router().Send(platform::kCmdOpenIdfx);
    ASSERT_TRUE(h.Ui().messages.empty()) << h.Ui().messages.front();
    ASSERT_EQ(h.G().nPictures, 2);
    EXPECT_EQ(h.G().nCurPicture, 1);
    const CPicture0& pic = Pic(1);
    EXPECT_EQ(platform::FixedUtf8(pic.szPath), "pic");
    EXPECT_EQ(platform::FixedUtf8(pic.szName), "pic.idfx");
    EXPECT_EQ(pic.nWidth, 6);
    EXPECT_EQ(pic.nHeight, 4);
    EXPECT_EQ(pic.nBpp, 8);
    EXPECT_EQ(pic.nBitCount, 8);
    EXPECT_EQ(pic.fZoom, 1.0f);
    EXPECT_EQ(pic.bJustLoaded, 1);
    // The calibrated flag comes from the file, while the scale below is 40 and 10 from the state,
    // not the saved 7 and 3.
    EXPECT_EQ(pic.bCalibrated, 1);
    EXPECT_EQ(pic.nScalePixels, 40);
    EXPECT_EQ(pic.fScaleValue, 10.0f);
    EXPECT_EQ(std::vector<std::uint8_t>(pic.pBits.begin(), pic.pBits.end()),
              std::vector<std::uint8_t>(Pic(0).pBits.begin(), Pic(0).pBits.end()));
    ASSERT_NE(pic.pbi, nullptr);
    ASSERT_EQ(pic.nFigs, 2);
    // pFigs must point into the figs vector's own storage, not at the source picture's figures.
    EXPECT_EQ(pic.pFigs, pic.figs.data());
    EXPECT_EQ(pic.nCurFig, 1);
    EXPECT_EQ(pic.figs[0].nType, kFigPolyline);
    EXPECT_EQ(pic.figs[0].nPoints, Pic(0).figs[0].nPoints);
    EXPECT_EQ(pic.figs[0].pPoints[1].x, 5);
    for (const CFig& f : pic.figs) {
        EXPECT_EQ(f.clrLine, platform::Rgb(1, 2, 3));
        EXPECT_EQ(f.clrText, platform::Rgb(4, 5, 6));
    }
    EXPECT_EQ(h.G().bDrawMode, 0);
    EXPECT_GE(redraws, 1);
    // The zoom action is checked to match fZoom of 1.0 on the new picture.
    EXPECT_TRUE(h.Action(platform::kCmdZoom1to1)->isChecked());
    EXPECT_FALSE(h.Action(platform::kCmdDrawMode)->isChecked());
}

// An .idfx file holds no colour table: an 8-bit picture read from one is shown with the grey
// ramp, whatever table the picture it was saved from had and whatever was loaded before.
TEST_F(DocumentFiles, AnIdfxPictureIsShownWithTheGreyRamp) {
    testing_support::BmpSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.bits = 8;
    const std::string bmp = In("coloured.bmp");
    WriteBytes(bmp, testing_support::BuildBmp(spec));
    ASSERT_TRUE(h.App().OpenDocumentFile(QString::fromStdString(bmp)));
    ASSERT_EQ(h.G().nPictures, 1);
    ASSERT_NE(Pic(0).pbi, nullptr);
    // Entry 7 of the fixture's own colour table, used to tell it apart from the grey ramp.
    const platform::RgbQuad own = testing_support::FixturePaletteEntry(7);
    ASSERT_NE(own.rgbRed, own.rgbBlue);  // the fixture's table is not grey
    EXPECT_EQ(Pic(0).pbi->bmiColors[7].rgbRed, own.rgbRed);

    Answer(In("coloured"));
    h.Router().Send(platform::kCmdSaveIdfx);
    Answer(In("coloured.idfx"));
    h.Router().Send(platform::kCmdOpenIdfx);
    ASSERT_TRUE(h.Ui().messages.empty()) << h.Ui().messages.front();
    ASSERT_EQ(h.G().nPictures, 2);
    ASSERT_NE(Pic(1).pbi, nullptr);
    EXPECT_EQ(Pic(1).nBpp, 8);
    // All 256 entries must be (i, i, i), not just the one that differed.
    for (int i = 0; i < 256; ++i) {
        const platform::RgbQuad c = Pic(1).pbi->bmiColors[i];
        EXPECT_TRUE(c.rgbRed == i && c.rgbGreen == i && c.rgbBlue == i) << i;
    }
    // The picture it was saved from keeps its own table.
    EXPECT_EQ(Pic(0).pbi->bmiColors[7].rgbRed, own.rgbRed);
}

TEST_F(DocumentFiles, SaveIdfxNameRuleAndAFailedWriteIsReported) {
    // A 24-bit picture, 3 by 2 pixels, with no figures.
    h.AddPicture(24, 3, 2);
    Answer(In("pic.bmp"));
    h.Router().Send(platform::kCmdSaveIdfx);
    // A name ending in .bmp still gets .idfx appended.
    EXPECT_TRUE(fs::exists(In("pic.bmp.idfx")));
    Answer(In("pic.jpeg"));
    h.Router().Send(platform::kCmdSaveIdfx);
    // The .jpeg name is kept as given; the size is a 172-byte fixed part plus 12 bytes for each of
    // the 2 rows (3 pixels of 3 bytes is 9, padded to 12), with no figure records after it.
    EXPECT_EQ(ReadBytes(In("pic.jpeg")).size(), 172u + 12u * 2u);

    // The folder does not exist, so the write fails and exactly one message is raised.
    Answer(In("no/such/folder/pic"));
    h.Router().Send(platform::kCmdSaveIdfx);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("Не удается сохранить файл"), std::string::npos);
    // The reason is the operator's language too.
    EXPECT_NE(h.Ui().messages[0].find(": файл или папка не найдены"), std::string::npos)
        << h.Ui().messages[0];
    // Cancel writes nothing and says nothing.
    h.Router().Send(platform::kCmdSaveIdfx);
    // Still the one message from the failed write.
    EXPECT_EQ(h.Ui().messages.size(), 1u);
}

TEST_F(DocumentFiles, RefusedIdfxFilesChangeNothing) {
    h.AddPicture(8, 4, 4);
    // Empties the chooser queue so that first.idfx is the answer the save takes.
    h.Ui().files.clear();
    Answer(In("first.idfx"));
    h.Router().Send(platform::kCmdSaveIdfx);
    std::vector<unsigned char> sound = ReadBytes(In("first.idfx"));
    // A copy one byte short of the sound file.
    std::vector<unsigned char> cut(sound.begin(), sound.end() - 1);
    WriteBytes(In("cut.idfx"), cut);
    std::vector<unsigned char> counted = sound;
    counted[24] = 5;  // five figures that are not there
    WriteBytes(In("counted.idfx"), counted);

    h.G().bDrawMode = 1;
    for (const char* name : {"cut.idfx", "counted.idfx"}) {
        h.Ui().messages.clear();
        Answer(In(name));
        h.Router().Send(platform::kCmdOpenIdfx);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << name;
        // rfind with position 0 checks that the message starts with this prefix.
        EXPECT_EQ(h.Ui().messages[0].rfind("Неверный файл *.idfx: ", 0), 0u) << h.Ui().messages[0];
        EXPECT_NE(h.Ui().messages[0].find(name), std::string::npos);
    }
    h.Ui().messages.clear();
    Answer(In("missing.idfx"));
    h.Router().Send(platform::kCmdOpenIdfx);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удается открыть файл", 0), 0u);
    // After every refusal the picture count, the draw mode and the untouched work picture (width
    // 0) are as before.
    EXPECT_EQ(h.G().nPictures, 1);
    EXPECT_EQ(h.G().bDrawMode, 1);
    EXPECT_EQ(h.G().picWork.nWidth, 0);
}

TEST_F(DocumentFiles, ParameterFilesRoundTripAndRefreshThePanels) {
    // A reference into the live state, so the edits below are what the save writes.
    ParamRecord& p = h.G().params;
    p.nThresholdStart = 77;
    p.nScalePixels = 321;
    p.fScaleValue = 4.5f;
    Answer(In("set"));
    h.Router().Send(platform::kCmdSaveParams);
    // The .par extension is added, and the record is 140 bytes.
    ASSERT_EQ(ReadBytes(In("set.par")).size(), 140u);
    EXPECT_EQ(h.Ui().dialogs.back().filter, kParFilter);
    // The chooser starts at ParIm/param0.par inside the harness folder.
    EXPECT_EQ(h.Ui().dialogs.back().initialPath, (h.Folder() / "ParIm/param0.par").string());
    const std::vector<std::uint8_t> saved = SerializeParamRecord(p);
    // The file holds exactly the serializer's bytes for the record.
    EXPECT_EQ(ReadBytes(In("set.par")), saved);
    // A name with another extension is written under that name.
    Answer(In("set.txt"));
    h.Router().Send(platform::kCmdSaveParams);
    EXPECT_TRUE(fs::exists(In("set.txt")));

    // The values are changed before the open so that restoring them shows the file was read.
    p.nThresholdStart = 5;
    p.nScalePixels = 9;
    Answer(In("set.par"));
    h.Router().Send(platform::kCmdOpenParams);
    EXPECT_TRUE(h.Ui().messages.empty());
    // Comparing serialized bytes checks the whole record at once, not just the two fields changed.
    EXPECT_EQ(SerializeParamRecord(p), saved);
    // The panels are refreshed too: their edit boxes show the restored 77 and 321.
    EXPECT_EQ(h.Frame().Page3()->Edit(CPage3::kCtlThresholdStart)->text(), "77");
    EXPECT_EQ(h.Frame().Page5()->Edit(CPage5::kCtlPixels)->text(), "321");
}

TEST_F(DocumentFiles, RefusedParameterFilesChangeNothing) {
    ParamRecord& p = h.G().params;
    p.nThresholdStart = 12;
    std::vector<unsigned char> zeros(140, 0);  // a scale of 0 pixels would divide by zero
    WriteBytes(In("zero.par"), zeros);
    // 100 bytes, short of the record's 140.
    WriteBytes(In("short.par"), std::vector<unsigned char>(100, 1));
    for (const char* name : {"zero.par", "short.par"}) {
        h.Ui().messages.clear();
        Answer(In(name));
        h.Router().Send(platform::kCmdOpenParams);
        ASSERT_EQ(h.Ui().messages.size(), 1u) << name;
        EXPECT_EQ(h.Ui().messages[0].rfind("Неверный файл параметров: ", 0), 0u)
            << h.Ui().messages[0];
    }
    h.Ui().messages.clear();
    Answer(In("missing.par"));
    h.Router().Send(platform::kCmdOpenParams);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0].rfind("Не удается открыть файл", 0), 0u);
    // No refused or missing file touched the record.
    EXPECT_EQ(p.nThresholdStart, 12);

    Answer(In("no/such/folder/set"));
    h.Router().Send(platform::kCmdSaveParams);
    // The failed write adds a second message after the missing-file one.
    ASSERT_EQ(h.Ui().messages.size(), 2u);
    EXPECT_NE(h.Ui().messages[1].find("Не удалось записать файл параметров"), std::string::npos);
}

}  // namespace
