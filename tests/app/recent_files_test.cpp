#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "app/mainfrm.h"
#include "app/varnel.h"
#include "platform/commands.h"
#include "platform/scripted_ui.h"
#include "support/test_support.h"

namespace {

TEST(RecentFiles, KeepsTheLastFourNewestFirstAndPersists) {
    QSettings().clear();
    RecentFileList list;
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
    QDir::setCurrent(QString::fromStdString(dir.Str()));
    platform::ScriptedUi ui;
    std::vector<std::string> asked;
    CVarnelApp::SetPictureOpener([&](CVarnelDoc&, const std::string& path) {
        asked.push_back(path);
        if (path.find("bad") != std::string::npos) return platform::Fail("truncated");
        return platform::Status{};
    });
    {
        CVarnelApp app;
        ASSERT_TRUE(app.InitInstance({"/pics/good.bmp"}, {.keepInstalledUi = true}));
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
        ui.files.push_back(std::nullopt);  // a cancelled chooser opens nothing
        app.Router().Send(platform::kCmdFileOpen);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"/pics/good.bmp", "/pics/bad.bmp"}));
    CVarnelApp::SetPictureOpener({});
    QDir::setCurrent(old);
}

}  // namespace
