// Opening and saving a picture (as a picture file or with its figures) take seconds for large
// pictures: the document turns the wait cursor on for the reading or writing itself and off
// again before it says anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/scripted_ui.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

using Log = std::vector<std::string>;

class FileWaitCursor : public testing::Test {
  protected:
    FileWaitCursor() : g_(std::make_unique<CGlobalState>()), doc_(*g_) {
        BindCodecLibrary(*g_);
        CVarnelDoc::Shell shell;
        shell.router = &router_;
        doc_.SetShell(shell);
        RegisterPictureFileCommands(router_, doc_);
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_.Str() + "/" + name;
        testing_support::WriteBytes(path, bytes);
        return path;
    }

    // The wait cursor's turns and the messages logged from entry `from` on, message texts cut
    // to their first line (the choosers' entries left out).
    Log After(std::size_t from) const {
        Log out;
        for (std::size_t i = from; i < ui_.log.size(); ++i)
            if (ui_.log[i].rfind("save: ", 0) != 0 && ui_.log[i].rfind("open: ", 0) != 0)
                out.push_back(ui_.log[i].substr(0, ui_.log[i].find('\n')));
        return out;
    }

    platform::ScriptedUi ui_;
    testing_support::TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
    CVarnelDoc doc_;
    platform::CommandRouter router_;
};

TEST_F(FileWaitCursor, OpenWaitsWhileReadingAndTellsOfADamagedFileAfter) {
    testing_support::BmpSpec s;
    s.width = 5;
    s.height = 4;
    std::vector<std::uint8_t> file = testing_support::BuildBmp(s);
    std::size_t from = ui_.log.size();
    platform::Status st = OpenPictureFile(doc_, Write("whole.bmp", file));
    ASSERT_TRUE(st) << st.message;
    EXPECT_EQ(After(from), (Log{"wait: on", "wait: off"}));

    file.erase(file.end() - 2 * 16, file.end());  // the top two rows
    from = ui_.log.size();
    st = OpenPictureFile(doc_, Write("cut.bmp", file));
    ASSERT_TRUE(st) << st.message;
    const Log log = After(from);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "wait: on");
    EXPECT_EQ(log[1], "wait: off");
    EXPECT_EQ(log[2].rfind("message: ", 0), 0u);

    // A refused file: the reason goes to the caller, the cursor is back.
    from = ui_.log.size();
    EXPECT_FALSE(OpenPictureFile(doc_, Write("junk.png", {1, 2, 3})));
    EXPECT_EQ(After(from), (Log{"wait: on", "wait: off"}));
    EXPECT_EQ(ui_.waitDepth, 0);
}

TEST_F(FileWaitCursor, SavesWaitWhileWritingAndReportAFailureAfter) {
    testing_support::BmpSpec s;
    s.width = 7;
    s.height = 3;
    ASSERT_TRUE(OpenPictureFile(doc_, Write("src.bmp", testing_support::BuildBmp(s))));
    doc_.SetSaveWithDrawing([](const std::string& path) {
        return path.find("/no/") == std::string::npos
                   ? platform::CodecOk()
                   : platform::CodecFail(platform::CodecCode::kWriteFailed, "нет такой папки");
    });
    struct Case {
        int command;
        std::string name;
        Log expected;
    };
    const Case cases[] = {
        {platform::kCmdFileSave, "out.png", {"wait: on", "wait: off"}},
        {platform::kCmdFileSave,
         "no/such/out.png",
         {"wait: on", "wait: off", "message: Не удается сохранить файл"}},
        {platform::kCmdSaveWithDrawing, "drawn.png", {"wait: on", "wait: off"}},
        {platform::kCmdSaveWithDrawing,
         "no/such/drawn.png",
         {"wait: on", "wait: off", "message: Не удается сохранить файл"}},
        {platform::kCmdSaveIdfx, "figures.idfx", {"wait: on", "wait: off"}},
        {platform::kCmdSaveIdfx,
         "no/such/figures.idfx",
         {"wait: on", "wait: off", "message: Не удается сохранить файл"}},
        {platform::kCmdOpenIdfx, "figures.idfx", {"wait: on", "wait: off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.files.push_back(dir_.Str() + "/" + c.name);
        const std::size_t from = ui_.log.size();
        ASSERT_TRUE(router_.Send(c.command));
        EXPECT_EQ(After(from), c.expected);
    }
    // A cancelled chooser does nothing at all.
    const std::size_t from = ui_.log.size();
    router_.Send(platform::kCmdFileSave);
    EXPECT_TRUE(After(from).empty());
    EXPECT_EQ(ui_.waitDepth, 0);
}

}  // namespace
