// Leaving the program (Exit or the window's close box) with work not saved since its pictures
// were loaded asks once whether to save it; without such work the window closes at once, as
// before.
#include <gtest/gtest.h>

#include <QImage>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "app_harness.h"
#include "panels/page1.h"
#include "picture/global_state.h"
#include "picture/idfx_file.h"
#include "platform/commands.h"
#include "support/figure_maker.h"

namespace {

namespace fs = std::filesystem;

class ExitQuestion : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        ASSERT_TRUE(h.Frame().isVisible());
        fs::create_directory(h.Folder() / "Par");  // the snapshots' folder
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(QColor(200, 120, 40));
        picture = (h.Folder() / "cells.png").string();
        ASSERT_TRUE(img.save(QString::fromStdString(picture), "PNG"));
    }

    // File/Open, as the operator does it.
    void Open() {
        h.Ui().files.push_back(picture);
        ASSERT_TRUE(h.Router().Send(platform::kCmdFileOpen));
        ASSERT_EQ(h.G().nPictures, 1);
    }

    // Exit from the File menu; the questions it asked.
    std::size_t Exit() {
        const std::size_t before = h.Ui().messages.size();
        h.Router().Send(platform::kCmdAppExit);
        return h.Ui().messages.size() - before;
    }

    AppHarness h;
    std::string picture;
};

using Work = std::function<void(AppHarness&)>;

struct WorkCase {
    const char* what;
    Work make;
};

const WorkCase kWork[] = {
    {"processed pixels",
     [](AppHarness& h) {
         ASSERT_TRUE(h.Router().Send(platform::kCmdTo8Bit));
         ASSERT_EQ(h.G().pPictures[0].nBpp, 8)
             << (h.Ui().messages.empty() ? "" : h.Ui().messages.back());
     }},
    {"a figure",
     [](AppHarness& h) {
         h.G().figWork = testing_support::BoxFigure(0, 2, 2, 20, 20);
         h.Doc().AddFig();
     }},
    {"found objects",
     [](AppHarness& h) {
         CPicture0& pic = h.G().pPictures[0];
         ASSERT_TRUE(pic.pObjects.Allocate(4));
         pic.pObjects[0] = CObjRect{3, 9, 4, 8, 20, 24};
         pic.nObjects = 1;
     }},
    {"a histogram",
     [](AppHarness& h) {
         ASSERT_TRUE(h.G().gistWork.pBins.Allocate(256));
         h.Doc().AddGist();
     }},
    {"inverted pixels, size and depth kept",
     [](AppHarness& h) {
         // "Инверсия" run from the processing panel, as the operator double-clicks it.
         CPage1& page = *h.Frame().Page1();
         QTreeWidgetItem* item = page.FindItem(94);
         ASSERT_NE(item, nullptr);
         page.Tree()->setCurrentItem(item);
         emit page.Tree()->itemDoubleClicked(item, 0);
         ASSERT_EQ(h.G().pPictures[0].nBpp, 24);
     }},
};

TEST_F(ExitQuestion, LoadedPicturesAloneCloseWithoutAQuestion) {
    Open();
    // Looking at it changes no work: the zoom, the view's place, hiding it.
    h.Router().Send(platform::kCmdZoom1to2);
    h.G().pPictures[0].bHidden = 1;
    EXPECT_EQ(Exit(), 0u);
    EXPECT_FALSE(h.Frame().isVisible());
}

TEST_F(ExitQuestion, EachKindOfWorkIsAskedForOnceAndCancelKeepsTheProgram) {
    for (const WorkCase& c : kWork) {
        SCOPED_TRACE(c.what);
        h.Frame().show();
        h.Doc().DeleteAllPictures();
        h.Doc().DeleteAllGists();
        Open();
        ASSERT_EQ(Exit(), 0u);
        h.Frame().show();
        c.make(h);
        h.Ui().answers.push_back(platform::kAnswerCancel);
        ASSERT_EQ(Exit(), 1u);
        EXPECT_TRUE(h.Frame().isVisible());
        EXPECT_EQ(h.G().nPictures, 1);
        EXPECT_NE(h.Ui().messages.back().find("*.idfx"), std::string::npos);
        // Don't save: the window closes, nothing is written.
        h.Ui().answers.push_back(platform::kAnswerNo);
        EXPECT_EQ(Exit(), 1u);
        EXPECT_FALSE(h.Frame().isVisible());
        EXPECT_EQ(h.Ui().dialogs.size(), 1u);  // File/Open's only
        h.Ui().dialogs.clear();
    }
}

TEST_F(ExitQuestion, SaveWritesThePictureWithItsFiguresAndThenCloses) {
    Open();
    kWork[1].make(h);
    // The chooser cancelled: nothing saved, the program stays.
    h.Ui().answers.push_back(platform::kAnswerYes);
    EXPECT_EQ(Exit(), 1u);
    EXPECT_TRUE(h.Frame().isVisible());
    ASSERT_EQ(h.Ui().dialogs.size(), 2u);
    EXPECT_EQ(h.Ui().dialogs[1].filter, kIdfxFilter);
    // Saved: the window closes, and the file holds the picture and its figure.
    const std::string saved = (h.Folder() / "work.idfx").string();
    h.Ui().answers.push_back(platform::kAnswerYes);
    h.Ui().files.push_back(saved);
    EXPECT_EQ(Exit(), 1u);
    EXPECT_FALSE(h.Frame().isVisible());
    h.Doc().DeleteAllPictures();
    h.Ui().files.push_back(saved);
    h.Router().Send(platform::kCmdOpenIdfx);
    ASSERT_EQ(h.G().nPictures, 1);
    EXPECT_EQ(h.G().pPictures[0].nWidth, 40);
    EXPECT_EQ(h.G().pPictures[0].nFigs, 1);
}

TEST_F(ExitQuestion, WorkSavedSinceClosesWithoutAQuestion) {
    Open();
    kWork[0].make(h);
    kWork[3].make(h);
    h.Ui().files.push_back((h.Folder() / "gray.bmp").string());
    h.Router().Send(platform::kCmdFileSave);
    ASSERT_TRUE(fs::exists(h.Folder() / "gray.bmp"));
    EXPECT_EQ(Exit(), 0u);
    EXPECT_FALSE(h.Frame().isVisible());
}

// A blank picture made on the file list holds no work until something is done to it.
TEST_F(ExitQuestion, ABlankPictureHoldsNoWork) {
    ASSERT_TRUE(h.Doc().AddNewPicture(24, 30, 20));
    EXPECT_FALSE(h.Doc().HoldsUnsavedWork());
    kWork[1].make(h);
    EXPECT_TRUE(h.Doc().HoldsUnsavedWork());
}

}  // namespace
