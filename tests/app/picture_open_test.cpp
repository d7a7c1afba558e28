#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "app/varnel.h"
#include "app_harness.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/scripted_ui.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The program started in a prepared folder with a picture named on its command line: the
// codec layer is bound, the picture opens through the document and enters the recent files; a
// file that cannot be opened says why and stays out of the list.
TEST(PictureOpen, CommandLineOpensThroughTheDocumentAndFailuresStayOutOfRecentFiles) {
    testing_support::TempDir dir;
    // The shipped start-up files, which load without a word: no message box may stop the start.
    AppHarness::PrepareFolder(dir.Path());
    testing_support::BmpSpec spec;
    spec.width = 5;
    spec.height = 3;
    testing_support::WriteBytes(dir.Path() / "first.bmp", testing_support::BuildBmp(spec));
    const QString picture = QString::fromStdString((dir.Path() / "first.bmp").string());
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.Str()));
    {
        CVarnelApp app;
        ASSERT_TRUE(app.InitInstance({picture}));
        EXPECT_NE(app.State().pfnImageDll, nullptr);
        EXPECT_EQ(app.State().nPictures, 1);
        ASSERT_FALSE(app.Recent().Entries().isEmpty());
        EXPECT_EQ(app.Recent().Entries().front(), picture);
        EXPECT_TRUE(app.Router().Query(platform::kCmdFileSave).enabled);
        EXPECT_TRUE(app.Router().Query(platform::kCmdSaveWithDrawing).enabled);
        EXPECT_TRUE(app.Router().Has(platform::kCmdTakeWorkPicture));

        platform::ScriptedUi ui;
        testing_support::WriteBytes(dir.Path() / "broken.png", {0x89, 'P', 'N', 'G'});
        const QString broken = QString::fromStdString((dir.Path() / "broken.png").string());
        EXPECT_FALSE(app.OpenDocumentFile(broken));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("broken.png"), std::string::npos);
        EXPECT_NE(ui.messages[0].find("Неизвестный формат"), std::string::npos) << ui.messages[0];
        EXPECT_EQ(app.State().nPictures, 1);
        EXPECT_EQ(app.Recent().Entries().front(), picture);
        EXPECT_FALSE(app.Recent().Entries().contains(broken));
    }
    QDir::setCurrent(before);
}

}  // namespace
