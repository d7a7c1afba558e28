// The file-list panel in the running program, headless: the folder listing, loading marked
// files, frame lists played through the idle pump, an AVI file written from a frame list and read
// back through the video reader, blank pictures, the double click, the stored figures and the
// segmentation of two pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app_harness.h"
#include "avi_dialog_answerer.h"
#include "panels/page2.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "processing/multi_resolution_log.h"
#include "support/figure_maker.h"
#include "video/avi_compression_dialog.h"
#include "video/davi_dialog.h"
#include "video/file/video_reader.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

// The pictures of the folder: name, colour (blue, green, red) and whether it is 8-bit.
struct FolderPicture {
    // The file name written and expected in the listing, and the format Qt writes it in.
    const char* name;
    const char* format;
    // Channel values in blue, green, red order, the byte order in which the video reader's rows
    // are checked.
    int b, g, r;
    bool indexed;
};

// Listed as A.BMP, a.bmp, b.jpg, c.png.
constexpr FolderPicture kFolder[] = {
    {"c.png", "PNG", 10, 20, 200, false},
    {"b.jpg", "JPG", 20, 180, 30, false},
    {"a.bmp", "BMP", 220, 40, 50, false},
    {"A.BMP", "BMP", 90, 90, 90, true},  // an 8-bit picture with a grey table
};

void WritePicture(const std::filesystem::path& path, const char* format, int b, int g, int r,
                  bool indexed, int width = 40, int height = 30) {
    // The whole picture is one colour; an indexed picture is converted against a 256-entry grey
    // table, so its colour becomes the nearest grey.
    QImage img(width, height, QImage::Format_RGB888);
    img.fill(QColor(r, g, b));
    if (indexed) {
        QList<QRgb> grey;
        for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
        img = img.convertToFormat(QImage::Format_Indexed8, grey);
    }
    // A failed save stops only this helper; the calling test goes on.
    ASSERT_TRUE(img.save(QString::fromStdString(path.string()), format)) << path;
}

class FileListPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counts the redraw commands that pass through the router, so tests can tell whether a
        // panel action asked for a redraw.
        h.Router().SetAfterCommand([this](int id) {
            if (id == platform::kCmdRedraw) ++redraws;
        });
    }

    CPage2& Page() { return *h.Frame().Page2(); }
    CGlobalState& G() { return h.G(); }
    void Click(int id) { Page().Button(id)->click(); }
    std::string PicturePath(const char* name) { return (pics.Path() / name).string(); }

    void MakeFolder() {
        for (const FolderPicture& p : kFolder)
            WritePicture(pics.Path() / p.name, p.format, p.b, p.g, p.r, p.indexed);
    }

    // "Загрузка" with one of the folder's files chosen.
    void ListFolder(const char* chosen = "c.png") {
        // The queued path answers the folder chooser; the panel lists the folder that holds the
        // chosen file.
        h.Ui().files.push_back(PicturePath(chosen));
        Click(CPage2::kCtlLoadFolder);
    }

    Names ListedRows() {
        Names rows;
        for (int i = 0; i < Page().List()->count(); ++i)
            rows.push_back(Page().List()->item(i)->text().toStdString());
        return rows;
    }

    void Mark(std::initializer_list<int> rows) {
        // Marks are cleared first, so each call sets exactly the given rows, and an empty list
        // leaves nothing marked.
        Page().List()->clearSelection();
        for (const int r : rows) Page().List()->item(r)->setSelected(true);
    }

    Names PictureNames() {
        Names names;
        for (int i = 0; i < G().nPictures; ++i)
            names.push_back(platform::FixedUtf8(G().pPictures[i].szName));
        return names;
    }

    Names FrameNames() {
        Names names;
        for (int i = 0; i < G().nFrames; ++i)
            names.push_back(platform::FixedUtf8(G().szFrameNames[i]));
        return names;
    }

    // "Создание *.avi " with the dialogs answered and the file chosen; how often the
    // parameters dialog came up.
    int CreateAvi(const std::string& path, bool accept = true) {
        // The queued path answers the file chooser, and DialogAnswerer accepts or cancels the
        // parameters dialog; its davi_ count reports how many times that dialog appeared.
        h.Ui().files.push_back(path);
        DialogAnswerer answer(accept);
        Click(CPage2::kCtlCreateAvi);
        return answer.davi_;
    }

    // The play button, then the idle pump until the run ends.
    void RunFrames() {
        h.Router().Send(platform::kCmdPlayFrames);
        // Processes events until the running flag drops, giving up after 20 seconds.
        RunEventLoopUntil([&] { return G().bFramesRunning == 0; }, 20000);
    }

    AppHarness h;
    TempDir pics;
    int redraws = 0;
};

TEST_F(FileListPanelTest, ListsTheFolderByExtensionGroupsAndShowsTheCount) {
    MakeFolder();
    // notes.txt holds valid PNG data but is left out of the listing, which selects files by
    // extension rather than by content.
    WritePicture(pics.Path() / "notes.txt", "PNG", 0, 0, 0, false);
    ListFolder("b.jpg");
    ASSERT_EQ(h.Ui().dialogs.size(), 1u);
    EXPECT_EQ(h.Ui().dialogs[0].filter, CPage2::kFolderFilter);
    EXPECT_EQ(ListedRows(), (Names{"A.BMP", "a.bmp", "b.jpg", "c.png"}));
    EXPECT_EQ(Page().InfoLabel()->text(), QStringLiteral("N: 4"));
    EXPECT_EQ(Page().Folder(), pics.Str());
    EXPECT_EQ(platform::FixedUtf8(G().szFramesDir), pics.Str());
    // Cancelled, the listing stays.
    Click(CPage2::kCtlLoadFolder);
    EXPECT_EQ(Page().List()->count(), 4);
}

TEST_F(FileListPanelTest, StartsWithTheTemplateValues) {
    // The page starts from fixed defaults: 1024 by 800, 8-bit, with the multi-resolution controls
    // hidden.
    EXPECT_EQ(Page().m_nWidth, 1024);
    EXPECT_EQ(Page().m_nHeight, 800);
    EXPECT_TRUE(Page().Radio(CPage2::kCtl8Bits)->isChecked());
    EXPECT_EQ(Page().Edit(CPage2::kCtlWidth)->text(), QStringLiteral("1024"));
    EXPECT_EQ(Page().Edit(CPage2::kCtlHeight)->text(), QStringLiteral("800"));
    EXPECT_TRUE(Page().Button(CPage2::kCtlMultiResolution)->isHidden());
    EXPECT_TRUE(Page().Edit(CPage2::kCtlLevels)->isHidden());
}

TEST_F(FileListPanelTest, LoadsTheMarkedFilesInListOrderReplacingOrAdding) {
    MakeFolder();
    ListFolder();
    h.AddPicture(24, 10, 10, "old");
    // Rows 3 and 1 (c.png, a.bmp) are marked out of order but load in list order, and without
    // "Add" they replace the picture "old".
    Mark({3, 1});
    Click(CPage2::kCtlLoadMarked);
    EXPECT_EQ(PictureNames(), (Names{"a.bmp", "c.png"}));
    for (int i = 0; i < G().nPictures; ++i) EXPECT_EQ(G().pPictures[i].bHidden, 0);
    EXPECT_EQ(G().pPictures[0].nWidth, 40);
    Page().CheckBox(CPage2::kCtlAdd)->setChecked(true);
    Mark({0});
    // With "Add" checked the marked A.BMP is appended after the two, and its 8-bit depth is kept.
    Click(CPage2::kCtlLoadMarked);
    EXPECT_EQ(PictureNames(), (Names{"a.bmp", "c.png", "A.BMP"}));
    EXPECT_EQ(G().pPictures[2].nBpp, 8);
    EXPECT_GT(redraws, 0);
}

TEST_F(FileListPanelTest, AMarkedFileThatDoesNotDecodeIsReportedAndTheOthersLoad) {
    MakeFolder();
    // Only the start of a PNG signature followed by junk, so it is listed (after c.png, in row 3)
    // but cannot be decoded.
    testing_support::WriteBytes(pics.Path() / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    ListFolder();
    ASSERT_EQ(ListedRows()[3], "broken.png");
    Mark({2, 3});
    Click(CPage2::kCtlLoadMarked);
    EXPECT_EQ(PictureNames(), (Names{"b.jpg"}));
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("broken.png"), std::string::npos);
}

// "Отмеченные" (both) with nothing marked and "Все файлы" on an empty list load nothing, so they
// leave the pictures with their figures and histograms, and a frame list built before, as they
// were.
struct NoFileCase {
    int button;
    // True: a folder is listed with nothing marked; false: the list is empty.
    bool listed;  // a folder is listed (nothing marked), or the list is empty
};

// Gives gtest a readable description of each parameter.
void PrintTo(const NoFileCase& c, std::ostream* os) {
    *os << "button " << c.button << (c.listed ? ", nothing marked" : ", empty list");
}

class FileListGivenNoFile : public FileListPanelTest,
                            public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(FileListGivenNoFile, ChangesNothing) {
    const NoFileCase c = GetParam();
    // In the listed case a frame list of rows 0 and 2 is built first and the marks are then
    // cleared, so the later checks show that list surviving the click.
    if (c.listed) {
        MakeFolder();
        ListFolder();
        Mark({0, 2});
        Click(CPage2::kCtlPlayMarked);
        ASSERT_EQ(FrameNames(), (Names{"A.BMP", "b.jpg"}));
        Mark({});
    }
    h.AddPicture(24, 10, 10, "first");
    h.AddPicture(8, 12, 10, "second");
    // One figure and one histogram are added so the checks can show that the click left them in
    // place.
    G().figWork = testing_support::BoxFigure(0, 1, 1, 5, 5);
    h.Doc().AddFig();
    ASSERT_TRUE(G().gistWork.pBins.Allocate(256));
    h.Doc().AddGist();
    const int redrawsBefore = redraws;
    Click(c.button);
    ASSERT_EQ(PictureNames(), (Names{"first", "second"}));
    EXPECT_EQ(G().pPictures[1].nFigs, 1);
    EXPECT_EQ(G().nGists, 1);
    EXPECT_EQ(G().nCurPicture, 1);
    EXPECT_EQ(redraws, redrawsBefore);
    EXPECT_TRUE(h.Ui().messages.empty());
    if (c.listed) {
        EXPECT_EQ(G().bFrameList, 1);
        EXPECT_EQ(FrameNames(), (Names{"A.BMP", "b.jpg"}));
    } else {
        EXPECT_EQ(G().bFrameList, 0);
        h.Router().Send(platform::kCmdPlayFrames);
        EXPECT_EQ(G().bFramesRunning, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, FileListGivenNoFile,
                         ::testing::Values(NoFileCase{CPage2::kCtlLoadMarked, true},
                                           NoFileCase{CPage2::kCtlPlayMarked, true},
                                           NoFileCase{CPage2::kCtlPlayAll, false}),
                         [](const auto& info) {
                             // Each case is named after its button id.
                             return "button" + std::to_string(info.param.button);
                         });

TEST_F(FileListPanelTest, MarkedFilesPlayAsASequenceThroughTheIdlePump) {
    MakeFolder();
    ListFolder();
    h.AddPicture(24, 10, 10);
    Mark({3, 0, 2});
    // Playing the marked rows (3, 0, 2) drops the loaded pictures and builds the frame list in
    // list order, A.BMP, b.jpg, c.png, without arming AVI writing.
    Click(CPage2::kCtlPlayMarked);
    EXPECT_EQ(G().nPictures, 0);
    EXPECT_EQ(G().bFrameList, 1);
    EXPECT_EQ(G().bAviFromFrames, 0);
    EXPECT_EQ(G().nCurFrame, 0);
    EXPECT_EQ(FrameNames(), (Names{"A.BMP", "b.jpg", "c.png"}));
    Names shown;
    // Each play step shows one frame as the only picture; its name is recorded to check the order
    // shown.
    h.Router().SetAfterCommand([&](int id) {
        if (id == platform::kCmdPlayFramesStep && G().nPictures == 1)
            shown.push_back(platform::FixedUtf8(G().pPictures[0].szName));
    });
    RunFrames();
    EXPECT_EQ(shown, (Names{"A.BMP", "b.jpg", "c.png"}));
    // After the run the frame index stays on the last frame, 2, and the play command is no longer
    // checked.
    EXPECT_EQ(G().nCurFrame, 2);
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdPlayFrames));
}

TEST_F(FileListPanelTest, ANewFolderDropsTheFrameListOfTheOldOne) {
    MakeFolder();
    ListFolder();
    Click(CPage2::kCtlPlayAll);
    ASSERT_EQ(G().nFrames, 4);
    TempDir other;
    WritePicture(other.Path() / "z.png", "PNG", 1, 2, 3, false);
    h.Ui().files.push_back((other.Path() / "z.png").string());
    // Listing another folder drops the frame list built from the first and points the frames
    // folder at the new one.
    Click(CPage2::kCtlLoadFolder);
    EXPECT_EQ(G().bFrameList, 0);
    EXPECT_EQ(G().nFrames, 0);
    EXPECT_EQ(platform::FixedUtf8(G().szFramesDir), other.Str());
    // With no list of this folder there is nothing to write.
    EXPECT_EQ(CreateAvi((pics.Path() / "none.avi").string()), 0);
    EXPECT_EQ(G().bAviFromFrames, 0);
    EXPECT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(pics.Path() / "none.avi"));
}

TEST_F(FileListPanelTest, AllFilesAreWrittenIntoAnAviThatReadsBack) {
    MakeFolder();
    ListFolder();
    Click(CPage2::kCtlPlayAll);
    ASSERT_EQ(G().nFrames, 4);
    const std::string avi = (pics.Path() / "film.avi").string();
    {
        h.Ui().files.push_back(avi);
        // Accepting writes the AVI: one parameters dialog and one compressor chooser come up.
        DialogAnswerer answer;
        Click(CPage2::kCtlCreateAvi);
        EXPECT_EQ(answer.davi_, 1);
        EXPECT_EQ(answer.chooser_, 1);
    }
    ASSERT_TRUE(h.Ui().messages.empty()) << h.Ui().messages[0];
    // Sized from the list's first frame, which is now the picture.
    EXPECT_EQ(PictureNames(), (Names{"A.BMP"}));
    EXPECT_EQ(G().bAviFromFrames, 1);
    EXPECT_EQ(G().bFrameList, 0);
    EXPECT_TRUE(G().pAviFile);
    RunFrames();
    EXPECT_FALSE(G().pAviFile);
    EXPECT_EQ(G().bAviFromFrames, 0);
    EXPECT_TRUE(h.Ui().messages.empty());

    platform::Status opened;
    auto reader = VideoReader::OpenFile(avi, opened);
    ASSERT_TRUE(reader) << opened.message;
    ASSERT_EQ(reader->FrameCount(), 4);
    EXPECT_EQ(reader->Width(), 40);
    EXPECT_EQ(reader->Height(), 30);
    // List row k is kFolder[order[k]]: A.BMP is kFolder[3], a.bmp kFolder[2], and so on.
    const int order[] = {3, 2, 1, 0};  // kFolder rows in list order
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(reader->Seek(k), k);
        const FolderPicture& p = kFolder[order[k]];
        const std::vector<std::uint8_t>& rows = reader->Rows();
        // A middle pixel; the JPEG frame within its coding's error.
        const std::size_t at = static_cast<std::size_t>(15 * reader->Stride() + 3 * 20);
        EXPECT_NEAR(rows[at], p.b, 4) << p.name;
        EXPECT_NEAR(rows[at + 1], p.g, 4) << p.name;
        EXPECT_NEAR(rows[at + 2], p.r, 4) << p.name;
    }
}

TEST_F(FileListPanelTest, WritingIsArmedOnlyOnceTheFileIsOpen) {
    MakeFolder();
    ListFolder();
    Click(CPage2::kCtlPlayAll);
    // The parameters cancelled.
    EXPECT_EQ(CreateAvi((pics.Path() / "a1.avi").string(), false), 1);
    EXPECT_EQ(G().bAviFromFrames, 0);
    h.Ui().files.clear();
    // The file chooser cancelled.
    {
        // With the file queue empty the chooser is cancelled, after the parameters dialog has been
        // answered.
        DialogAnswerer answer;
        Click(CPage2::kCtlCreateAvi);
    }
    EXPECT_EQ(G().bAviFromFrames, 0);
    // A file that cannot be made: reported, nothing armed, the play button does nothing.
    EXPECT_EQ(CreateAvi((pics.Path() / "missing" / "a3.avi").string()), 1);
    EXPECT_EQ(G().bAviFromFrames, 0);
    EXPECT_FALSE(G().pAviFile);
    EXPECT_EQ(h.Ui().messages.size(), 1u);
    h.Router().Send(platform::kCmdPlayFrames);
    EXPECT_EQ(G().bFramesRunning, 0);
    EXPECT_FALSE(std::filesystem::exists(pics.Path() / "a1.avi"));
}

TEST_F(FileListPanelTest, FramesOfAnotherSizeAreRefusedSaidOnceAndTheOthersAreWritten) {
    // a.bmp sets the video's 40 by 30 size; b.bmp (64 by 48) and d.bmp (50 by 20) differ and are
    // refused, while c.bmp, indexed, matches.
    WritePicture(pics.Path() / "a.bmp", "BMP", 1, 2, 3, false, 40, 30);
    WritePicture(pics.Path() / "b.bmp", "BMP", 4, 5, 6, false, 64, 48);
    WritePicture(pics.Path() / "c.bmp", "BMP", 7, 8, 9, true, 40, 30);
    WritePicture(pics.Path() / "d.bmp", "BMP", 7, 8, 9, false, 50, 20);
    ListFolder("a.bmp");
    Click(CPage2::kCtlPlayAll);
    const std::string avi = (pics.Path() / "mixed.avi").string();
    EXPECT_EQ(CreateAvi(avi), 1);
    ASSERT_EQ(G().bAviFromFrames, 1);
    RunFrames();
    // The first refusal, then how many there were.
    ASSERT_EQ(h.Ui().messages.size(), 2u);
    // The first refusal names b.bmp's size, and one summary reports the two skipped frames.
    EXPECT_NE(h.Ui().messages[0].find("64 на 48"), std::string::npos);
    EXPECT_NE(h.Ui().messages[1].find("пропущено: 2"), std::string::npos);
    platform::Status opened;
    auto reader = VideoReader::OpenFile(avi, opened);
    ASSERT_TRUE(reader) << opened.message;
    EXPECT_EQ(reader->Width(), 40);
    // The refused frames left no slots: a.bmp and c.bmp follow each other.
    EXPECT_EQ(reader->FrameCount(), 2);
    // c.bmp, 8-bit, went in through its grey table.
    ASSERT_EQ(reader->Seek(1), 1);
    // c.bmp was converted to grey, so the blue and red bytes of its first pixel are equal.
    EXPECT_EQ(reader->Rows()[0], reader->Rows()[2]);
}

TEST_F(FileListPanelTest, ADoubleClickLoadsTheFileAsTheOnlyPicture) {
    MakeFolder();
    testing_support::WriteBytes(pics.Path() / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    ListFolder();
    h.AddPicture(24, 10, 10, "one");
    h.AddPicture(8, 12, 12, "two");
    // Sets the current row and emits the double-click signal for that row's item.
    auto doubleClick = [&](int row) {
        Page().List()->setCurrentRow(row);
        emit Page().List()->itemDoubleClicked(Page().List()->item(row));
    };
    // A file that does not decode changes nothing.
    doubleClick(3);
    EXPECT_EQ(PictureNames(), (Names{"one", "two"}));
    EXPECT_EQ(G().nCurPicture, 1);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("broken.png"), std::string::npos);
    redraws = 0;
    // b.jpg replaces every picture, becomes current and visible, and a redraw is requested.
    doubleClick(2);
    EXPECT_EQ(PictureNames(), (Names{"b.jpg"}));
    EXPECT_EQ(G().nCurPicture, 0);
    EXPECT_EQ(G().pPictures[0].bHidden, 0);
    EXPECT_GT(redraws, 0);
}

TEST_F(FileListPanelTest, NewPictureIsBlackOfTheChosenDepthAndSize) {
    Page().Radio(CPage2::kCtl24Bits)->setChecked(true);
    Page().Edit(CPage2::kCtlWidth)->setText(QStringLiteral("640"));
    Page().Edit(CPage2::kCtlHeight)->setText(QStringLiteral("480"));
    h.AddPicture(8, 10, 10);
    // The new 640 by 480 24-bit picture is appended after the existing one, becomes current, is
    // named "new" and is all zero bytes.
    Click(CPage2::kCtlNewPicture);
    ASSERT_EQ(G().nPictures, 2);
    EXPECT_EQ(G().nCurPicture, 1);
    const CPicture0& pic = G().pPictures[1];
    EXPECT_EQ(platform::FixedUtf8(pic.szName), "new");
    EXPECT_EQ(pic.nBpp, 24);
    EXPECT_EQ(pic.nWidth, 640);
    EXPECT_EQ(pic.nHeight, 480);
    EXPECT_EQ(std::count(pic.pBits.data(), pic.pBits.data() + pic.pBits.size(), 0),
              static_cast<std::ptrdiff_t>(pic.pBits.size()));
    Page().Radio(CPage2::kCtl8Bits)->setChecked(true);
    Click(CPage2::kCtlNewPicture);
    EXPECT_EQ(G().pPictures[2].nBpp, 8);
}

TEST_F(FileListPanelTest, NewPictureSizesOutOfRangeAreRefused) {
    const struct {
        const char* bits;
        const char* w;
        const char* h;
    } refused[] = {{"8", "0", "10"},        {"8", "10", "-3"},         {"8", "30001", "10"},
                   {"8", "abc", "10"},      {"8", "10", "9999999999"}, {"24", "30000", "30000"},
                   {"24", "20000", "20000"}};
    for (const auto& r : refused) {
        Page()
            .Radio(std::string(r.bits) == "24" ? CPage2::kCtl24Bits : CPage2::kCtl8Bits)
            ->setChecked(true);
        Page().Edit(CPage2::kCtlWidth)->setText(QString::fromUtf8(r.w));
        Page().Edit(CPage2::kCtlHeight)->setText(QString::fromUtf8(r.h));
        Click(CPage2::kCtlNewPicture);
        EXPECT_EQ(G().nPictures, 0) << r.w << " x " << r.h;
    }
    // Each refusal shows exactly one message.
    EXPECT_EQ(h.Ui().messages.size(), std::size(refused));
    // The largest side that fits the cap works.
    Page().Edit(CPage2::kCtlWidth)->setText(QStringLiteral("30000"));
    Page().Edit(CPage2::kCtlHeight)->setText(QStringLiteral("1"));
    Click(CPage2::kCtlNewPicture);
    EXPECT_EQ(G().nPictures, 1);
}

TEST_F(FileListPanelTest, CopyFigStoresTheCurrentPicturesFiguresForTheFrames) {
    // Copying needs a current picture holding figures; without either, nothing is stored.
    Click(CPage2::kCtlCopyFigures);  // no picture: nothing
    EXPECT_EQ(G().nStoredFigs, 0);
    h.AddPicture(24, 100, 100);
    Click(CPage2::kCtlCopyFigures);  // no figure: nothing
    EXPECT_EQ(G().nStoredFigs, 0);
    G().figWork = testing_support::BoxFigure(0, 10, 10, 40, 30);
    h.Doc().AddFig();
    G().figWork = testing_support::BoxFigure(2, 5, 5, 60, 70);
    h.Doc().AddFig();
    G().pPictures[0].nScalePixels = 50;
    // Both figures and the picture's scale of 50 pixels are stored.
    Click(CPage2::kCtlCopyFigures);
    EXPECT_EQ(G().nStoredFigs, 2);
    EXPECT_EQ(G().nStoredScalePixels, 50);

    // A frame loaded afterwards carries them.
    MakeFolder();
    ListFolder();
    Click(CPage2::kCtlPlayAll);
    // Moving to the first frame loads it as the picture, with the two stored figures placed on it.
    h.Router().Send(platform::kCmdFirstFrame);
    ASSERT_EQ(G().nPictures, 1);
    EXPECT_EQ(G().pPictures[0].figs.size(), 2u);
}

TEST_F(FileListPanelTest, MultyResolRunsOnlyOnExactlyTwoPictures) {
    // The levels edit and button are hidden, but setText and click still work on them.
    Page().Edit(CPage2::kCtlLevels)->setText(QStringLiteral("3"));
    h.AddPicture(8, 20, 20, "src");
    for (std::size_t i = 0; i < G().pPictures[0].pBits.size(); ++i) G().pPictures[0].pBits[i] = 77;
    redraws = 0;
    // With only one picture nothing runs and no redraw is asked for.
    Click(CPage2::kCtlMultiResolution);  // one picture
    EXPECT_EQ(redraws, 0);
    h.AddPicture(8, 20, 20, "dst");
    h.AddPicture(8, 20, 20, "third");
    redraws = 0;
    // With three pictures nothing runs, and the destination's first byte stays 0.
    Click(CPage2::kCtlMultiResolution);  // three
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(G().pPictures[1].pBits[0], 0);
    h.Doc().DeletePicture(2);
    // With exactly two pictures the second receives the result of the first, and one redraw is
    // requested.
    Click(CPage2::kCtlMultiResolution);
    EXPECT_EQ(redraws, 1);
    // A uniform picture has no positive response: all white.
    const CPicture0& dst = G().pPictures[1];
    // A source of uniform 77 has no positive response, so every destination byte becomes 255.
    EXPECT_EQ(std::count(dst.pBits.data(), dst.pBits.data() + dst.pBits.size(), 255),
              static_cast<std::ptrdiff_t>(dst.pBits.size()));
    EXPECT_TRUE(h.Ui().messages.empty());
}

TEST_F(FileListPanelTest, MultyResolTellsWhenTheSourceIsNotGrey) {
    h.AddPicture(24, 20, 20, "src");
    h.AddPicture(8, 20, 20, "dst");
    redraws = 0;
    // A 24-bit source is refused with the needs-grey message, and no redraw is requested.
    Click(CPage2::kCtlMultiResolution);
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_EQ(h.Ui().messages[0], platform::msg::kLogNeedsGrey);
    EXPECT_EQ(redraws, 0);
}

}  // namespace
