/*
 * Checks how picture files are opened, loaded as frames, saved and taken from a grabbed frame,
 * driving CVarnelDoc through a CGlobalState and a CommandRouter. OpenPictureFile picks its reader
 * from the file's contents: its own BMP reader or the codec layer. A picture that loads is
 * appended and made current, gets the calibration and figure colours from g_->params, and triggers
 * a table refill and a sequence of frame commands. A refused file leaves the state alone and hands
 * its reason back to the caller. Save commands go through the scripted dialog, and a failure is
 * reported to the operator.
 */
#include "picture/picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "picture/bmp_read.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/normalize_dib.h"
#include "picture/varneldoc.h"
#include "platform/codec/codec_library.h"
#include "platform/codec/codec_types.h"
#include "platform/codec/picture_formats.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "support/bmp_builder.h"
#include "support/damaged_pictures.h"
#include "support/test_support.h"

namespace {

using platform::CodecCode;
using testing_support::BmpSpec;

class PictureFiles : public testing::Test {
  protected:
    // The redraw, scroll-bar and zoom commands are routed only to record their ids in sent_, so
    // each test can check the order of commands a load sends. The shell counts table refills, and
    // the file commands are registered last, once the shell is set.
    PictureFiles() : g_(std::make_unique<CGlobalState>()), doc_(*g_) {
        BindCodecLibrary(*g_);
        g_->params.clrFigure = platform::Rgb(1, 2, 3);
        g_->params.clrFigureText = platform::Rgb(4, 5, 6);
        g_->params.nScalePixels = 100;
        g_->params.fScaleValue = 25.0f;
        for (int id : {platform::kCmdRedraw, platform::kCmdSyncScrollBars})
            router_.Register(platform::Route::Frame, id, [this, id] { sent_.push_back(id); });
        for (int id = platform::kCmdZoom1to1; id <= platform::kCmdZoom4to1; ++id)
            router_.Register(platform::Route::Frame, id, [this, id] { sent_.push_back(id); });
        CVarnelDoc::Shell shell;
        shell.router = &router_;
        shell.refillPictureTable = [this] { ++refills_; };
        doc_.SetShell(shell);
        RegisterPictureFileCommands(router_, doc_);
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_.Str() + "/" + name;
        testing_support::WriteBytes(path, bytes);
        return path;
    }

    // Saves rows through the codec layer (the format by the name).
    std::string SaveWithCodec(const std::string& name, int bits, int width, int height,
                              const std::vector<std::uint8_t>& rows,
                              const platform::RgbQuad* table) {
        const std::string path = dir_.Str() + "/" + name;
        const platform::CodecLibrary& lib = platform::CodecEntryPoints();
        // Only 8-bit rows are saved with a colour table; any other bit count is saved as 24-bit
        // rows.
        const platform::Status st =
            bits == 8 ? lib.SaveBMP8(path.c_str(), rows.data(), rows.size(), width, height, table)
                      : lib.SaveJPG24(path.c_str(), rows.data(), rows.size(), width, height);
        EXPECT_TRUE(st.Ok()) << st.message;
        return path;
    }

    const CPicture0& Pic(int i) const { return g_->pPictures[i]; }
    // Keeps the Status message in why_ so that failed assertions print the reason for a refusal.
    bool Open(const std::string& path) {
        const platform::Status st = OpenPictureFile(doc_, path);
        why_ = st.message;
        return st.Ok();
    }

    platform::ScriptedUi ui_;
    testing_support::TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
    CVarnelDoc doc_;
    platform::CommandRouter router_;
    std::vector<int> sent_;
    int refills_ = 0;
    std::string why_;
};

// Copies a ByteBuffer into a vector so gtest can compare and print it.
std::vector<std::uint8_t> Bytes(const platform::ByteBuffer& b) {
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// A bfSize of 0 checks that the own reader does not depend on the file-size field. biSizeImage is
// 8 * 3: 5 one-byte pixels padded to an 8-byte row, times 3 rows. nZoomIndex 2 is why kCmdZoom1to1
// + 2 is sent again after the redraw.
TEST_F(PictureFiles, BmpRoadKeepsTheFilesColourTableAndRows) {
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.bits = 8;
    s.bfSize = 0;
    g_->bCustomPalette = 1;  // the own reader leaves the codec's palette alone
    g_->paletteCustom[7] = platform::RgbQuad{9, 9, 9, 0};
    g_->nZoomIndex = 2;
    ASSERT_TRUE(Open(Write("a.bmp", BuildBmp(s)))) << why_;
    ASSERT_EQ(g_->nPictures, 1);
    const CPicture0& p = Pic(0);
    EXPECT_EQ(p.nWidth, 5);
    EXPECT_EQ(p.nHeight, 3);
    EXPECT_EQ(p.nBpp, 8);
    EXPECT_EQ(p.nBitCount, 8);
    EXPECT_EQ(p.fZoom, 1.0f);
    EXPECT_EQ(Bytes(p.pBits), testing_support::ExpectedBmpRows(s));
    ASSERT_NE(p.pbi, nullptr);
    EXPECT_EQ(p.pbih, &p.pbi->bmiHeader);
    EXPECT_EQ(p.pbih->biSizeImage, 8u * 3u);
    EXPECT_EQ(p.pbih->biHeight, 3);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(p.pbi->bmiColors[i].rgbGreen, testing_support::FixturePaletteEntry(i).rgbGreen);
    EXPECT_EQ(platform::FixedUtf8(p.szName), "a.bmp");
    EXPECT_EQ(platform::FixedUtf8(p.szPath), dir_.Str() + "/a.bmp");
    EXPECT_EQ(p.bJustLoaded, 1);
    EXPECT_EQ(p.clrFigure, platform::Rgb(1, 2, 3));
    EXPECT_EQ(p.clrFigureText, platform::Rgb(4, 5, 6));
    EXPECT_EQ(p.nScalePixels, 100);
    EXPECT_EQ(p.fScaleValue, 25.0f);
    EXPECT_EQ(g_->bCustomPalette, 1);
    EXPECT_EQ(g_->paletteCustom[7].rgbRed, 9);
    EXPECT_EQ(g_->nCurPicture, 0);
    EXPECT_EQ(refills_, 1);
    // Redraw, scroll bars, then the last zoom (1:4) again.
    EXPECT_EQ(sent_, (std::vector<int>{platform::kCmdRedraw, platform::kCmdSyncScrollBars,
                                       platform::kCmdZoom1to1 + 2}));
    EXPECT_TRUE(g_->picWork.pBits.empty());
    EXPECT_EQ(doc_.Title(), "a.bmp");
}

// Widths 1, 2, 3 and 5 give 24-bit rows of 3, 6, 9 and 15 bytes, each padding differently after
// repacking; a file stored top-down with height -4 becomes a bottom-up picture with biHeight 4.
TEST_F(PictureFiles, BmpRoadTurns32BitFilesInto24BitPictures) {
    for (int width : {1, 2, 3, 5}) {
        BmpSpec s;
        s.width = width;
        s.height = -4;  // stored top-down
        s.bits = 32;
        ASSERT_TRUE(Open(Write("b.bmp", BuildBmp(s)))) << why_;
        const CPicture0& p = Pic(g_->nPictures - 1);
        EXPECT_EQ(p.nBpp, 24);
        EXPECT_EQ(p.nBitCount, 24);
        EXPECT_EQ(p.pbih->biBitCount, 24);
        EXPECT_EQ(p.pbih->biHeight, 4);
        EXPECT_EQ(Bytes(p.pBits), testing_support::ExpectedBmpRows(s)) << width;
    }
}

// The road is chosen by what the file holds, not by its name.
TEST_F(PictureFiles, RoadFollowsTheSignatureNotTheName) {
    // BMP bytes under a .jpg name still go to the own reader, so the custom palette flag stays set
    // and the file's colour table reaches the picture. PNG bytes under a .bmp name go to the codec
    // layer, which clears the flag.
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bits = 8;
    g_->bCustomPalette = 1;
    ASSERT_TRUE(Open(Write("bmp-named.jpg", BuildBmp(s)))) << why_;
    EXPECT_EQ(g_->bCustomPalette, 1);  // own reader
    EXPECT_EQ(Pic(0).pbi->bmiColors[3].rgbBlue, testing_support::FixturePaletteEntry(3).rgbBlue);

    const std::string png =
        SaveWithCodec("p.png", 24, 5, 2, std::vector<std::uint8_t>(16 * 2, 7), nullptr);
    std::rename(png.c_str(), (dir_.Str() + "/png-named.bmp").c_str());
    ASSERT_TRUE(Open(dir_.Str() + "/png-named.bmp")) << why_;
    EXPECT_EQ(g_->bCustomPalette, 0);  // codec road
    EXPECT_EQ(Pic(1).nBpp, 24);
}

// RgbQuad stores blue, green, red, so entry i has blue i and red 255 - i, and entry 200 has red
// 55. Each row has 8 bytes: 5 pixels of i * 9 and then zero padding. The codec road copies the
// table into paletteCustom and the picture, yet leaves bCustomPalette at 0.
TEST_F(PictureFiles, CodecRoadTakesTheColourTableOfAn8BitPicture) {
    platform::RgbQuad table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = platform::RgbQuad{static_cast<std::uint8_t>(i), 0,
                                     static_cast<std::uint8_t>(255 - i), 0};
    std::vector<std::uint8_t> rows(8 * 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i % 8 < 5 ? i * 9 : 0);
    // Marking the fourth zoom item checked shows that the codec load resets the zoom check to 1:1
    // without sending a zoom command.
    router_.SetChecked(platform::kCmdZoom1to1 + 3, true);
    ASSERT_TRUE(Open(SaveWithCodec("c.png", 8, 5, 3, rows, table))) << why_;
    const CPicture0& p = Pic(0);
    EXPECT_EQ(p.nBpp, 8);
    EXPECT_EQ(Bytes(p.pBits), rows);
    EXPECT_EQ(g_->bCustomPalette, 0);  // the table went to this picture only
    EXPECT_EQ(g_->paletteCustom[200].rgbRed, 55);
    EXPECT_EQ(p.pbi->bmiColors[200].rgbRed, 55);
    EXPECT_EQ(p.pAdjustedBits.size(), rows.size());
    EXPECT_EQ(p.bJustLoaded, 1);
    EXPECT_EQ(p.nScalePixels, 100);
    EXPECT_TRUE(router_.IsChecked(platform::kCmdZoom1to1));
    EXPECT_FALSE(router_.IsChecked(platform::kCmdZoom1to1 + 3));
    EXPECT_EQ(sent_, (std::vector<int>{platform::kCmdRedraw, platform::kCmdSyncScrollBars}));

    // The next codec load of a 24-bit picture drops the custom palette.
    ASSERT_TRUE(
        Open(SaveWithCodec("d.tif", 24, 2, 2, std::vector<std::uint8_t>(8 * 2, 1), nullptr)));
    EXPECT_EQ(g_->bCustomPalette, 0);
    EXPECT_EQ(g_->nPictures, 2);
    EXPECT_EQ(g_->nCurPicture, 1);
}

// Every case must fail with a reason. Afterwards no picture has been added, the custom palette is
// unchanged, no command has been sent and nothing has been shown. The huge BMP's reason includes
// the number 30000, and with pfnImageDll cleared the codec road gives a fixed message naming the
// unloaded library.
TEST_F(PictureFiles, RefusedFilesAddNothingAndSayWhy) {
    BmpSpec flat;
    flat.height = 0;
    BmpSpec huge;
    huge.width = 20000;
    huge.height = 20000;
    huge.maxRows = 1;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir_.Str() + "/none.png"},
        {"folder", dir_.Str()},
        {"junk", Write("junk.jpg", {'n', 'o', 'p', 'e'})},
        {"empty", Write("empty.bmp", {})},
        {"flat BMP", Write("flat.bmp", BuildBmp(flat))},
        {"huge BMP", Write("huge.bmp", BuildBmp(huge))},
        {"broken PNG", Write("broken.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0})},
    };
    g_->bCustomPalette = 1;
    g_->paletteCustom[1].rgbRed = 77;
    for (const Case& c : cases) {
        EXPECT_FALSE(Open(c.path)) << c.name;
        EXPECT_FALSE(why_.empty()) << c.name;
    }
    EXPECT_EQ(g_->nPictures, 0);
    EXPECT_EQ(g_->bCustomPalette, 1);
    EXPECT_EQ(g_->paletteCustom[1].rgbRed, 77);
    EXPECT_TRUE(g_->picWork.pBits.empty());
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(ui_.messages.empty());  // the caller shows the reason

    EXPECT_FALSE(Open(dir_.Str() + "/huge.bmp"));
    EXPECT_NE(why_.find("30000"), std::string::npos) << why_;
    g_->pfnImageDll = nullptr;
    EXPECT_FALSE(Open(SaveWithCodec("e.png", 24, 2, 2, std::vector<std::uint8_t>(16, 0), nullptr)));
    EXPECT_EQ(why_, "Библиотека (Image.dll) не загружена");
}

// Files of a few kilobytes whose headers claim 30000 x 30000 are refused, with the reason,
// before the picture's buffer is made (the BMP road and the codec road alike).
TEST_F(PictureFiles, TinyFilesClaimingHugePicturesAreRefused) {
    // Each damaged file must be refused with a message containing the same fixed phrase, and
    // picWork must still be empty, which shows no pixel buffer was kept.
    for (const testing_support::DamagedPicture& p : testing_support::DamagedPictures()) {
        EXPECT_FALSE(Open(Write(p.name, p.bytes))) << p.name;
        EXPECT_NE(why_.find("не может поместиться"), std::string::npos) << p.name << ": " << why_;
        EXPECT_TRUE(g_->picWork.pBits.empty()) << p.name;
    }
    EXPECT_EQ(g_->nPictures, 0);
    EXPECT_TRUE(ui_.messages.empty());
}

// A 5 x 4 BMP has 16-byte rows, stored bottom-up. Cutting 32 bytes from the end removes the two
// top rows, which load as zeros, and the operator gets exactly one message containing the fixed
// word.
TEST_F(PictureFiles, CutBmpLoadsWithZeroRowsAndTellsTheOperator) {
    BmpSpec s;
    s.width = 5;
    s.height = 4;
    std::vector<std::uint8_t> file = BuildBmp(s);
    file.erase(file.end() - 2 * 16, file.end());  // the top two rows
    ASSERT_TRUE(Open(Write("cut.bmp", file))) << why_;
    std::vector<std::uint8_t> want = testing_support::ExpectedBmpRows(s);
    std::fill(want.begin() + 2 * 16, want.end(), 0);
    EXPECT_EQ(Bytes(Pic(0).pBits), want);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].find("неполон"), std::string::npos);
}

// Only names ending in lower-case "bmp" pass. Names shorter than three characters are refused
// without reading before their start, and "bmp" alone passes.
TEST_F(PictureFiles, FrameLoaderChoiceNeverReadsBeforeTheName) {
    EXPECT_FALSE(IsBmpFrameName(""));
    EXPECT_FALSE(IsBmpFrameName("b"));
    EXPECT_FALSE(IsBmpFrameName("bm"));
    EXPECT_TRUE(IsBmpFrameName("bmp"));
    EXPECT_TRUE(IsBmpFrameName("f001.bmp"));
    EXPECT_FALSE(IsBmpFrameName("f001.BMP"));
    EXPECT_FALSE(IsBmpFrameName("f001.jpg"));
}

// The lower-case name loads through the own reader as a hidden picture with figure colours but no
// calibration, and the title becomes the full path. The upper-case name of the same file goes
// through the codec layer, is visible, has the same pixels and becomes current. A missing file
// returns kCannotOpen and adds nothing. None of these loads sends a command, refills the table or
// shows a message.
TEST_F(PictureFiles, FrameLoadersAppendQuietly) {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bits = 24;
    const std::string bmp = Write("f1.bmp", BuildBmp(s));
    EXPECT_TRUE(LoadFrameFile(doc_, bmp, "f1.bmp").Ok());
    ASSERT_EQ(g_->nPictures, 1);
    EXPECT_EQ(Pic(0).bHidden, 1);
    EXPECT_EQ(Pic(0).nScalePixels, 0);  // no calibration copied
    EXPECT_EQ(Pic(0).clrFigure, platform::Rgb(1, 2, 3));
    EXPECT_EQ(platform::FixedUtf8(Pic(0).szName), "f1.bmp");
    EXPECT_EQ(doc_.Title(), bmp);

    // Upper case goes through the codec layer, which reads BMP as well.
    EXPECT_TRUE(LoadFrameFile(doc_, bmp, "F1.BMP").Ok());
    ASSERT_EQ(g_->nPictures, 2);
    EXPECT_EQ(Pic(1).bHidden, 0);
    EXPECT_EQ(Bytes(Pic(1).pBits), Bytes(Pic(0).pBits));
    EXPECT_EQ(g_->nCurPicture, 1);

    EXPECT_EQ(LoadFrameFile(doc_, dir_.Str() + "/gone.bmp", "gone.bmp").code,
              CodecCode::kCannotOpen);
    EXPECT_EQ(g_->nPictures, 2);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(refills_, 0);
    EXPECT_TRUE(ui_.messages.empty());
}

// A 4-bit BMP is saved as PNG through the scripted dialog, which offers the picture filters,
// defaults to bmp and asks before overwriting. Reopening it gives the same pixels, and its first
// 16 palette entries match the source picture's table. A path in a missing folder gives one
// message with a fixed prefix; the third Send finds no queued file, which acts as a cancelled
// dialog and adds no message.
TEST_F(PictureFiles, SaveWritesTheCurrentPictureWithItsOwnColourTable) {
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.bits = 4;
    ASSERT_TRUE(Open(Write("src.bmp", BuildBmp(s))));
    EXPECT_TRUE(router_.Query(platform::kCmdFileSave).enabled);
    const std::string out = dir_.Str() + "/out.png";
    ui_.files.push_back(out);
    ASSERT_TRUE(router_.Send(platform::kCmdFileSave));
    ASSERT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_EQ(ui_.dialogs[0].filter, platform::PictureSaveFilter());
    EXPECT_EQ(ui_.dialogs[0].defaultExt, "bmp");
    EXPECT_TRUE(ui_.dialogs[0].overwritePrompt);
    EXPECT_TRUE(ui_.messages.empty());

    ASSERT_TRUE(Open(out)) << why_;
    EXPECT_EQ(Bytes(Pic(1).pBits), Bytes(Pic(0).pBits));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g_->paletteCustom[i].rgbRed, Pic(0).pbi->bmiColors[i].rgbRed) << i;

    // A failed save is reported; a cancelled dialog does nothing.
    ui_.files.push_back(dir_.Str() + "/no/such/folder/x.bmp");
    router_.Send(platform::kCmdFileSave);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].rfind("Не удается сохранить файл", 0), 0u);
    router_.Send(platform::kCmdFileSave);
    EXPECT_EQ(ui_.messages.size(), 1u);
}

// "Сохранить как" over a symbolic link writes the file it names, which keeps its permissions.
TEST_F(PictureFiles, SaveOverALinkWritesItsTargetAndKeepsItsPermissions) {
    namespace fs = std::filesystem;
    // The target gets owner read/write and group read before the save. Afterwards the link is
    // still a link, the target keeps those permissions and holds the saved pixels.
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    ASSERT_TRUE(Open(Write("src.bmp", BuildBmp(s))));
    const fs::path target = dir_.Path() / "kept.bmp";
    testing_support::WriteBytes(target, {1, 2, 3});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("kept.bmp", dir_.Path() / "link.bmp");
    ui_.files.push_back((dir_.Path() / "link.bmp").string());
    ASSERT_TRUE(router_.Send(platform::kCmdFileSave));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(fs::is_symlink(dir_.Path() / "link.bmp"));
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Open(target.string())) << why_;
    EXPECT_EQ(Bytes(Pic(1).pBits), Bytes(Pic(0).pBits));
}

// With no picture, both save commands are disabled and sending one opens no dialog; the
// take-work-picture command is registered all the same.
TEST_F(PictureFiles, SaveCommandsNeedAPicture) {
    EXPECT_FALSE(router_.Query(platform::kCmdFileSave).enabled);
    EXPECT_FALSE(router_.Query(platform::kCmdSaveWithDrawing).enabled);
    EXPECT_TRUE(router_.Has(platform::kCmdTakeWorkPicture));
    router_.Send(platform::kCmdFileSave);
    EXPECT_TRUE(ui_.dialogs.empty());
}

// Without a renderer, the command shows only the unavailability message and opens no dialog. Once
// a renderer is set, it gets the path from the dialog and no new message appears. A renderer that
// fails gives one message that starts with the fixed prefix and the path, and keeps the layer's
// reason after a colon.
TEST_F(PictureFiles, SaveWithDrawingSaysItIsNotAvailableYet) {
    BmpSpec s;
    ASSERT_TRUE(Open(Write("s.bmp", BuildBmp(s))));
    EXPECT_TRUE(router_.Query(platform::kCmdSaveWithDrawing).enabled);
    router_.Send(platform::kCmdSaveWithDrawing);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], platform::msg::kSaveWithDrawingUnavailable);
    EXPECT_TRUE(ui_.dialogs.empty());

    std::string rendered;
    doc_.SetSaveWithDrawing([&](const std::string& path) {
        rendered = path;
        return platform::CodecOk();
    });
    ui_.files.push_back(dir_.Str() + "/w.png");
    router_.Send(platform::kCmdSaveWithDrawing);
    EXPECT_EQ(rendered, dir_.Str() + "/w.png");
    EXPECT_EQ(ui_.messages.size(), 1u);

    // A renderer that cannot write its file is reported with the layer's reason.
    doc_.SetSaveWithDrawing([](const std::string&) {
        return platform::CodecFail(platform::CodecCode::kWriteFailed,
                                   "Ошибка записи файла x.png: нет места на диске");
    });
    ui_.files.push_back(dir_.Str() + "/x.png");
    router_.Send(platform::kCmdSaveWithDrawing);
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1].rfind("Не удается сохранить файл\n" + dir_.Str() + "/x.png\n", 0),
              0u);
    EXPECT_NE(ui_.messages[1].find(": нет места на диске"), std::string::npos);
}

// Two pictures are opened first so the test can see them all replaced by one. A 24-bit 5 x 3 frame
// needs 16 * 3 = 48 bytes; with 47 it is refused and both pictures stay.
TEST_F(PictureFiles, GrabbedFrameBecomesTheOnlyPicture) {
    BmpSpec s;
    ASSERT_TRUE(Open(Write("1.bmp", BuildBmp(s))));
    ASSERT_TRUE(Open(Write("2.bmp", BuildBmp(s))));
    sent_.clear();

    // A frame without its pixels is not taken, and the pictures stay.
    g_->picWork = CPicture0{};
    g_->picWork.nBpp = 24;
    g_->picWork.nWidth = 5;
    g_->picWork.nHeight = 3;
    ASSERT_TRUE(g_->picWork.pBits.Allocate(16 * 3 - 1));
    EXPECT_FALSE(doc_.AddAviFramePicture());
    EXPECT_EQ(g_->nPictures, 2);

    ASSERT_TRUE(g_->picWork.pBits.Allocate(16 * 3));
    g_->picWork.pBits[0] = 42;
    platform::CopyFixed(g_->picWork.szName, "Camera");
    g_->nKeepX0 = 7;
    g_->nKeepY0 = 9;
    g_->nZoomIndex = 1;
    // The taken frame keeps its pixels and name, gets zoom 1, a 48-byte adjusted buffer, the
    // figure colour from params and its origin from nKeepX0 and nKeepY0. Only a redraw and zoom
    // 1:1 + nZoomIndex are sent, with no scroll-bar sync.
    router_.Send(platform::kCmdTakeWorkPicture);
    ASSERT_EQ(g_->nPictures, 1);
    const CPicture0& p = Pic(0);
    EXPECT_EQ(p.pBits[0], 42);
    EXPECT_EQ(p.nBitCount, 24);
    EXPECT_EQ(p.pbih->biWidth, 5);
    EXPECT_EQ(p.fZoom, 1.0f);
    EXPECT_EQ(p.pAdjustedBits.size(), 48u);
    EXPECT_EQ(p.clrFigure, platform::Rgb(1, 2, 3));
    EXPECT_EQ(p.nX0, 7);
    EXPECT_EQ(p.nY0, 9);
    EXPECT_EQ(platform::FixedView(p.szName), "Camera");
    EXPECT_EQ(g_->nCurPicture, 0);
    EXPECT_EQ(sent_, (std::vector<int>{platform::kCmdRedraw, platform::kCmdZoom1to1 + 1}));
}

// Each 4-byte pixel loses its fourth byte, and the 9-byte rows are padded to 12, so bytes 3, 7 and
// 11 of the source are dropped and 12 starts the second row.
TEST(NormalizeLoadedDib, Repacks32BitRowsAndSetsTheFields) {
    CPicture0 pic;
    ASSERT_TRUE(pic.pHeaderBlock.Allocate(1));
    platform::BitmapInfoHeader& h = pic.pHeaderBlock[0].bmiHeader;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biBitCount = 32;
    ASSERT_TRUE(pic.pBits.Allocate(24));
    for (int i = 0; i < 24; ++i) pic.pBits[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(NormalizeLoadedDib(pic, 24));
    EXPECT_EQ(pic.nBpp, 24);
    EXPECT_EQ(pic.nBitCount, 24);
    EXPECT_EQ(pic.nWidth, 3);
    EXPECT_EQ(pic.nHeight, 2);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biSizeImage, 24u);  // 12-byte rows
    EXPECT_EQ(pic.pbih, &h);
    const std::vector<std::uint8_t> want = {0,  1,  2,  4,  5,  6,  8,  9,  10, 0, 0, 0,
                                            12, 13, 14, 16, 17, 18, 20, 21, 22, 0, 0, 0};
    EXPECT_EQ(Bytes(pic.pBits), want);

    // A 5-pixel 8-bit row pads to 8 bytes, so two rows need 16; with 15 bytes the call fails and
    // pbi stays null.
    CPicture0 shortRows;
    ASSERT_TRUE(shortRows.pHeaderBlock.Allocate(1));
    shortRows.pHeaderBlock[0].bmiHeader.biWidth = 5;
    shortRows.pHeaderBlock[0].bmiHeader.biHeight = 2;
    shortRows.pHeaderBlock[0].bmiHeader.biBitCount = 8;
    ASSERT_TRUE(shortRows.pBits.Allocate(15));
    EXPECT_FALSE(NormalizeLoadedDib(shortRows, 15));
    EXPECT_EQ(shortRows.pbi, nullptr);
}

}  // namespace
