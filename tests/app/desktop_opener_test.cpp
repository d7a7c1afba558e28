// Opening a file with the desktop's viewer: the opener's answer decides whether the file was
// shown, so a desktop without a viewer for it is reported (the help and the report then tell
// the operator where the file is). A stand-in opener on PATH plays the desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qt/qt_ui_services.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Puts an opener script first on PATH for the life of the object.
class StandInOpener {
  public:
    explicit StandInOpener(const std::string& body) {
        const fs::path script = dir_.Path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        previous_ = path ? path : "";
        setenv("PATH", (dir_.Str() + ":" + previous_).c_str(), 1);
    }
    ~StandInOpener() { setenv("PATH", previous_.c_str(), 1); }
    const testing_support::TempDir& Dir() const { return dir_; }

  private:
    testing_support::TempDir dir_;
    std::string previous_;
};

TEST(DesktopOpener, TheOpenersExitStatusSaysWhetherTheFileWasShown) {
    testing_support::TempDir files;
    const std::string page = (files.Path() / "Отчет 1.doc").string();
    std::ofstream(page) << "<p>";
    struct Case {
        const char* body;
        bool shown;
    };
    // xdg-open's statuses: 0 shown, 3 no tool for the file, 4 the tool failed.
    for (const Case c : {Case{"echo \"$1\" > \"$(dirname \"$0\")/got\"; exit 0", true},
                         Case{"exit 3", false}, Case{"exit 4", false}, Case{"kill -9 $$", false}}) {
        SCOPED_TRACE(c.body);
        StandInOpener opener(c.body);
        platform::QtUiServices ui;
        EXPECT_EQ(ui.ShellOpen(page), c.shown);
        if (c.shown) {
            std::ifstream got(opener.Dir().Path() / "got");
            std::string line;
            std::getline(got, line);
            EXPECT_EQ(line, page);
        }
    }
}

TEST(DesktopOpener, AMissingFileIsNotHandedToTheOpener) {
    StandInOpener opener("touch \"$(dirname \"$0\")/called\"");
    platform::QtUiServices ui;
    EXPECT_FALSE(ui.ShellOpen((opener.Dir().Path() / "none.html").string()));
    EXPECT_FALSE(fs::exists(opener.Dir().Path() / "called"));
}

// A viewer that runs inside the opener keeps it running: the file is being shown.
TEST(DesktopOpener, AnOpenerStillRunningHasShownTheFile) {
    testing_support::TempDir files;
    const std::string page = (files.Path() / "a.html").string();
    std::ofstream(page) << "<p>";
    StandInOpener opener("sleep 30");
    platform::QtUiServices ui;
    EXPECT_TRUE(ui.ShellOpen(page));
}

}  // namespace
