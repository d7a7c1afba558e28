// Opening a file with the desktop's viewer: the desktop's opener is started and not waited for;
// whenever it ends, its exit status says whether the file was shown, and a failure is told in a
// message box that names the file. A stand-in opener on PATH plays the desktop: it waits for the
// test's word (a file "go" beside it), so the program is seen going on while the opener runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_harness.h"
#include "panels/page3b.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/qt/qt_ui_services.h"

namespace {

namespace fs = std::filesystem;

// Puts an opener script first on PATH for the life of the object. The script marks that it
// runs ("started", with the file it was given), waits for "go", then runs `end`.
class StandInOpener {
  public:
    explicit StandInOpener(const std::string& end) {
        const fs::path script = dir_.Path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "d=\"$(dirname \"$0\")\"\n"
                              << "echo \"$1\" > \"$d/given\"; mv \"$d/given\" \"$d/started\"\n"
                              << "while [ ! -e \"$d/go\" ]; do sleep 0.02; done\n"
                              << end << "\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        previous_ = path ? path : "";
        setenv("PATH", (dir_.Str() + ":" + previous_).c_str(), 1);
    }
    ~StandInOpener() {
        Go();  // an opener still waiting ends
        setenv("PATH", previous_.c_str(), 1);
    }
    bool Started() const { return fs::exists(dir_.Path() / "started"); }
    std::string GivenFile() const {
        std::ifstream in(dir_.Path() / "started");
        std::string line;
        std::getline(in, line);
        return line;
    }
    void Go() const { std::ofstream(dir_.Path() / "go") << ""; }

  private:
    testing_support::TempDir dir_;
    std::string previous_;
};

// The program's own message boxes while it lives: their texts, and whether the wait cursor was
// on when each came. Each box is answered OK.
class MessageBoxes {
  public:
    MessageBoxes() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts.push_back(box->text().toStdString());
            waitCursorOn.push_back(QApplication::overrideCursor() != nullptr);
            box->accept();
        });
        poll_.start(5);
    }
    std::vector<std::string> texts;
    std::vector<bool> waitCursorOn;

  private:
    QTimer poll_;
};

// The desktop's services the program installs, in place of the harness's scripted ones.
class RealUi {
  public:
    explicit RealUi(AppHarness& h) : h_(h), ui_(&h.Frame()) { platform::SetUi(&ui_); }
    ~RealUi() {
        // Nothing is left watching when the test ends.
        RunEventLoopUntil([this] { return ui_.RunningOpeners() == 0; }, 10000);
        platform::SetUi(&h_.Ui());
    }
    platform::QtUiServices& Ui() { return ui_; }

  private:
    AppHarness& h_;
    platform::QtUiServices ui_;
};

struct Ending {
    const char* name;
    const char* end;  // the opener's last step
    bool shown;
};

class DesktopOpener : public ::testing::TestWithParam<Ending> {
  protected:
    AppHarness h;
};

// xdg-open's statuses: 0 shown, 3 no tool for the file, 4 the tool failed; a signal ends it too.
INSTANTIATE_TEST_SUITE_P(Endings, DesktopOpener,
                         ::testing::Values(Ending{"Shown", "exit 0", true},
                                           Ending{"NoTool", "exit 3", false},
                                           Ending{"ToolFailed", "exit 4", false},
                                           Ending{"Killed", "kill -9 $$", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The help ("Помощь" -> "Содержание ...") and the report ("Отчет "): each returns while the
// opener still runs, with the wait cursor gone, and says nothing until the opener has ended; a
// failure is then told with the file's path, however late it comes.
TEST_P(DesktopOpener, HelpAndReportReturnAtOnceAndTellAFailureWhenTheOpenerEnds) {
    const Ending& e = GetParam();
    const fs::path d = h.Folder();
    const std::string help = std::string(h.G().szProgramDir) + "/Varnel.html";
    testing_support::WriteBytes(help, {'<', 'p', '>'});
    h.AddPicture(24, 40, 30, "a");  // the report's picture
    h.Router().Send(platform::kCmdImageFunctions);
    auto* param1 = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
    ASSERT_NE(param1, nullptr);
    param1->TabControl()->setCurrentIndex(2);
    CPage3b* page = param1->Page3b();
    const std::string report = (d / "отчет 1.doc").string();

    struct Road {
        const char* name;
        std::function<void()> run;
        std::string file;     // what the opener is given
        std::string failure;  // what a failure tells
    };
    const Road roads[] = {
        {"help", [&] { h.Router().Send(platform::kCmdHelpContents); }, help,
         "Справку показать не удается: страницы HTML открывает веб-браузер, а он не "
         "установлен, не назначен или не запустился. Файл справки:\n" +
             help},
        {"report",
         [&] {
             // The operator names the report in the save dialog once it is up (looked for
             // again and again: a busy machine may run the event loop before it comes).
             QTimer namer;
             QObject::connect(&namer, &QTimer::timeout, [&] {
                 auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                 if (!dlg || !dlg->isVisible()) return;
                 namer.stop();
                 auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 ASSERT_NE(name, nullptr);
                 name->setText(QString::fromStdString(report));
                 static_cast<QDialog*>(dlg)->accept();  // "Сохранить"
             });
             namer.start(5);
             page->Action(CPage3b::kCmdReport)->trigger();
             EXPECT_FALSE(namer.isActive());  // the dialog came and was answered
         },
         report,
         "Отчет записан, но показать его не удается: нет программы, которая открывает такие "
         "файлы, или она не запустилась. Файл отчета:\n" +
             report},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Ended in reverse: the opener is let go, waited for, and any box answered.
        MessageBoxes boxes;
        RealUi real(h);
        StandInOpener opener(e.end);
        road.run();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        RunEventLoopUntil([&] { return opener.Started(); }, 10000);
        ASSERT_TRUE(opener.Started());
        EXPECT_EQ(opener.GivenFile(), road.file);
        EXPECT_EQ(real.Ui().RunningOpeners(), 1);
        EXPECT_TRUE(boxes.texts.empty());

        opener.Go();
        RunEventLoopUntil([&] { return real.Ui().RunningOpeners() == 0; }, 10000);
        EXPECT_EQ(real.Ui().RunningOpeners(), 0);
        if (e.shown) {
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], road.failure);
            EXPECT_FALSE(boxes.waitCursorOn[0]);
        }
    }
    EXPECT_TRUE(fs::is_regular_file(report));
}

// A file that is not there is told at once and never handed to the opener.
TEST(DesktopOpenerFile, AMissingFileIsToldAndNotHandedToTheOpener) {
    AppHarness h;
    MessageBoxes boxes;
    RealUi real(h);
    StandInOpener opener("exit 0");
    const std::string missing = (h.Folder() / "none.html").string();
    real.Ui().ShellOpen(missing, "не показан\n" + missing);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"не показан\n" + missing});
    EXPECT_EQ(real.Ui().RunningOpeners(), 0);
    EXPECT_FALSE(opener.Started());
}

}  // namespace
