/*
 * Tests the recently-used file list on its own and through program start-up and File/Open. The
 * list holds four paths, newest first; a path added again moves to the front. It survives a save
 * and load through QSettings, which each test clears before it starts. The start-up test installs
 * a picture opener that fails on names containing "bad", then checks that only paths that opened
 * reach the list, and that the opener serves only the program instance it was given to.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "app/mainfrm.h"
#include "app/varnel.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/scripted_ui.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

TEST(RecentFiles, KeepsTheLastFourNewestFirstAndPersists) {
    QSettings().clear();
    RecentFileList list;
    // Six additions with "/c.bmp" twice: the repeat moves it to the front instead of adding a
    // copy, and "/a.bmp", the oldest, drops out.
    for (const char* p : {"/a.bmp", "/b.bmp", "/c.bmp", "/d.bmp", "/e.bmp", "/c.bmp"}) list.Add(p);
    EXPECT_EQ(list.Entries(), (QStringList{"/c.bmp", "/e.bmp", "/d.bmp", "/b.bmp"}));
    list.Save();
    RecentFileList again;
    again.Load();
    EXPECT_EQ(again.Entries(), list.Entries());
    again.Remove("/e.bmp");
    EXPECT_EQ(again.Entries().size(), 3);
}

TEST(OpenRoad, OnlyFilesThatOpenEnterTheRecentList) {
    QSettings().clear();
    testing_support::TempDir dir;
    const QString old = QDir::currentPath();
    // The working folder moves to a temporary one for the test and is put back at the end.
    QDir::setCurrent(QString::fromStdString(dir.Str()));
    platform::ScriptedUi ui;
    // Files named "bad" do not open; the others do, without touching the document.
    struct Opener : PictureOpener {
        std::vector<std::string> asked;
        platform::Status Open(CVarnelDoc&, const std::string& path) override {
            asked.push_back(path);
            // "truncated" must appear in the message shown for the failed file.
            if (path.find("bad") != std::string::npos) return platform::Fail("truncated");
            return {};
        }
    } opener;
    {
        CVarnelApp app;
        ASSERT_TRUE(app.InitInstance({"/pics/good.bmp"},
                                     {.keepInstalledUi = true, .pictureOpener = &opener}));
        ui.messages.clear();
        ui.files.push_back(std::string("/pics/bad.bmp"));
        app.Router().Send(platform::kCmdFileOpen);  // File/Open through the chooser
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("/pics/bad.bmp"), std::string::npos);
        EXPECT_NE(ui.messages[0].find("truncated"), std::string::npos);
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].filter,
                  "Varnel Files (*.bmp;*.jpg;*.gif;*.tif;*.png)|*.bmp;*.jpg;*.gif;*.tif;*.png|All "
                  "Files (*.*)|*.*||");
        EXPECT_EQ(app.Recent().Entries(), QStringList{"/pics/good.bmp"});
        // A nullopt entry stands for a cancelled chooser, so the opener is not called again.
        ui.files.push_back(std::nullopt);  // a cancelled chooser opens nothing
        app.Router().Send(platform::kCmdFileOpen);
    }
    // The opener saw the start-up path and the bad one, and nothing for the cancelled chooser.
    EXPECT_EQ(opener.asked, (std::vector<std::string>{"/pics/good.bmp", "/pics/bad.bmp"}));
    // The opener belonged to that start: the next program opens through the document.
    testing_support::BmpSpec spec;
    spec.width = 5;
    spec.height = 3;
    testing_support::WriteBytes(dir.Path() / "real.bmp", testing_support::BuildBmp(spec));
    {
        CVarnelApp app;
        ASSERT_TRUE(app.InitInstance({QString::fromStdString((dir.Path() / "real.bmp").string())},
                                     {.keepInstalledUi = true}));
        EXPECT_EQ(app.State().nPictures, 1);
        EXPECT_EQ(app.State().pPictures[0].nWidth, 5);
    }
    // The second program got no opener, so it read real.bmp through the document and this count
    // stays at 2.
    EXPECT_EQ(opener.asked.size(), 2u);
    QDir::setCurrent(old);
}

}  // namespace
