// A file that cannot be written, saved or finished is reported with the error sign, whichever
// road wrote it: the program's own files, the pictures, the report, the panels' tables, the AVI
// writer, the camera's recording and frame, the player's frame. Each road runs in the program as
// the operator runs it, into a place it cannot write: a folder that is not there, or a folder
// standing where the file goes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app_harness.h"
#include "avi_dialog_answerer.h"
#include "panels/page2.h"
#include "panels/page2b.h"
#include "panels/page3.h"
#include "panels/page3b.h"
#include "panels/page5.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "processing/object_list.h"
#include "support/avi_maker.h"
#include "support/scale_maker.h"
#include "video/camera_rig.h"
#include "video/video_file_window.h"

namespace fs = std::filesystem;

namespace {

std::string In(AppHarness& h, const char* name) {
    return (h.Folder() / name).string();
}
// A file in a folder that is not there.
std::string Missing(AppHarness& h, const char* name) {
    return (h.Folder() / "no-such-folder" / name).string();
}

CParam1& ImageFunctions(AppHarness& h, int page) {
    h.Router().Send(platform::kCmdImageFunctions);
    auto* w = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
    w->TabControl()->setCurrentIndex(page);
    return *w;
}

// A frame list of two pictures, made as the operator makes it on the file list.
void MakeFrameList(AppHarness& h, int width = 40, int height = 30) {
    const fs::path folder = h.Folder() / "frames";
    fs::create_directory(folder);
    QImage img(width, height, QImage::Format_RGB888);
    for (const char* name : {"a.bmp", "b.bmp"}) {
        img.fill(QColor(20, 120, 220));
        img.save(QString::fromStdString((folder / name).string()), "BMP");
    }
    CPage2& page = *h.Frame().Page2();
    h.Ui().files.push_back((folder / "a.bmp").string());
    page.Button(CPage2::kCtlLoadFolder)->click();
    page.Button(CPage2::kCtlPlayAll)->click();
}

// "Создание *.avi " into path, the dialogs answered.
void CreateAvi(AppHarness& h, const std::string& path) {
    h.Ui().files.push_back(path);
    DialogAnswerer answer;
    h.Frame().Page2()->Button(CPage2::kCtlCreateAvi)->click();
}

// The play button, then the idle pump until the frames are written.
void RunFrames(AppHarness& h) {
    h.Router().Send(platform::kCmdPlayFrames);
    RunEventLoopUntil([&h] { return h.G().bFramesRunning == 0; }, 20000);
}

// A limit on the size of the files the process writes, as a full disk sets one, for a scope.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        signal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }

  private:
    rlimit before_{};
    void (*signal_)(int) = SIG_DFL;
};

CVideo& ConnectedTestCamera(AppHarness& h) {
    h.Router().Send(platform::kCmdCameraConnect);
    CVideo& w = *qobject_cast<CVideo*>(h.Frame().Camera().Window());
    PickTestCamera(w, QStringLiteral("320 x 240 x 16 bit YUY2 30 fps"));
    w.Button(CVideo::kCtlConnect)->click();
    w.Button(CVideo::kCtlStart)->click();
    WaitForFrame(w);
    return w;
}

struct Road {
    const char* name;
    // Runs the road in the program; gives the path its message must name.
    std::function<std::string(AppHarness&)> run;
    AppHarness::Files files = AppHarness::Files::Shipped;
    std::size_t messages = 1;
};

const Road kRoads[] = {
    {"parameters, saved by the menu",
     [](AppHarness& h) {
         h.Ui().files.push_back(Missing(h, "p.par"));
         h.Router().Send(platform::kCmdSaveParams);
         return Missing(h, "p.par");
     }},
    {"parameters, written back at exit",
     [](AppHarness& h) {
         h.Exit();
         return In(h, "ParIm/param0.par");
     },
     AppHarness::Files::None},
    {"picture",
     [](AppHarness& h) {
         h.AddPicture(24, 8, 6);
         h.Ui().files.push_back(Missing(h, "p.bmp"));
         h.Router().Send(platform::kCmdFileSave);
         return Missing(h, "p.bmp");
     }},
    {"picture with its drawing",
     [](AppHarness& h) {
         h.AddPicture(24, 8, 6);
         h.Ui().files.push_back(Missing(h, "p.bmp"));
         h.Router().Send(platform::kCmdSaveWithDrawing);
         return Missing(h, "p.bmp");
     }},
    {"picture with its figures (.idfx)",
     [](AppHarness& h) {
         h.AddPicture(24, 8, 6);
         h.Ui().files.push_back(Missing(h, "p.idfx"));
         h.Router().Send(platform::kCmdSaveIdfx);
         return Missing(h, "p.idfx");
     }},
    {"snapshot before the 8-bit conversion (.sav)",
     [](AppHarness& h) {
         h.AddPicture(24, 8, 6);  // the program folder has no Par folder
         h.Router().Send(platform::kCmdTo8Bit);
         return In(h, "Par/pic00.sav");
     }},
    {"report",
     [](AppHarness& h) {
         h.AddPicture(24, 30, 20);
         CPicture0& p = h.G().pPictures[0];
         EnsureObjectBlock(p);
         CObjRect r;
         r.x1 = 2, r.x2 = 6, r.y1 = 2, r.y2 = 5, r.S1 = r.S2 = 12;
         AppendObject(p, r);
         CPage3b& page = *ImageFunctions(h, 2).Page3b();
         page.Action(CPage3b::kCmdHistogram)->trigger();
         h.Ui().files.push_back(Missing(h, "r.doc"));
         page.Action(CPage3b::kCmdReport)->trigger();
         return Missing(h, "r_01.bmp");  // the first file the report writes
     }},
    {"pseudo-colour table (.col)",
     [](AppHarness& h) {
         CPage2b& page = *ImageFunctions(h, 1).Page2b();
         h.Ui().files.push_back(Missing(h, "p.col"));
         page.Button(CPage2b::kCtlSave)->click();
         return Missing(h, "p.col");
     }},
    {"object list (.rct)",
     [](AppHarness& h) {
         h.AddPicture(8, 8, 6);
         h.Ui().files.push_back(Missing(h, "o.rct"));
         h.Frame().Page3()->Button(CPage3::kCtlSave)->click();
         return Missing(h, "o.rct");
     }},
    {"scale rows (.scl)",
     [](AppHarness& h) {
         h.G().scaleWork = testing_support::ScaleRow(10, 1, "a");
         h.Doc().AddScale();
         CPage5& page = *h.Frame().Page5();
         page.FillScaleGrid();
         h.Ui().files.push_back(Missing(h, "s.scl"));
         page.Button(CPage5::kCtlSaveScales)->click();
         return Missing(h, "s.scl");
     }},
    {"objective table (.sca)",
     [](AppHarness& h) {
         h.Ui().files.push_back(Missing(h, "t.sca"));
         h.Frame().Page5()->Button(CPage5::kCtlSaveObjectives)->click();
         return Missing(h, "t.sca");
     }},
    {"AVI file from a frame list, at its start",
     [](AppHarness& h) {
         MakeFrameList(h);
         CreateAvi(h, Missing(h, "f.avi"));
         return Missing(h, "f.avi");
     }},
    {"AVI file from a frame list, at its finish",
     [](AppHarness& h) {
         MakeFrameList(h);
         CreateAvi(h, In(h, "f.avi"));
         fs::create_directory(In(h, "f.avi"));  // the finished file cannot take its name
         RunFrames(h);
         return In(h, "f.avi");
     }},
    {"AVI file from a frame list, a frame the disk does not take",
     [](AppHarness& h) {
         MakeFrameList(h, 320, 240);
         CreateAvi(h, In(h, "f.avi"));
         {
             const FileSizeLimit full(64 * 1024);  // less than a frame
             RunFrames(h);
         }
         return In(h, "f.avi");
     },
     AppHarness::Files::Shipped, 2},  // the frame, then the file's finish
    {"camera frame (1.bmp)",  // its button is laid out hidden, but the window keeps the road
     [](AppHarness& h) {
         CVideo& w = ConnectedTestCamera(h);
         fs::create_directory(In(h, "1.bmp"));
         w.Button(CVideo::kCtlSaveFrame)->click();
         return In(h, "1.bmp");
     }},
    {"camera recording, at its start",
     [](AppHarness& h) {
         CVideo& w = ConnectedTestCamera(h);
         w.Edit(CVideo::kCtlFileName)->setText(QString::fromStdString(Missing(h, "r.avi")));
         w.Button(CVideo::kCtlStartRecording)->click();
         return Missing(h, "r.avi");
     }},
    {"camera recording, at its finish",
     [](AppHarness& h) {
         CVideo& w = ConnectedTestCamera(h);
         w.Edit(CVideo::kCtlFileName)->setText(QStringLiteral("r.avi"));
         w.Button(CVideo::kCtlStartRecording)->click();
         fs::create_directory(In(h, "r.avi"));  // the finished file cannot take its name
         w.Button(CVideo::kCtlStopRecording)->click();
         WaitFor([&w] { return w.Recording().state() == camera::CameraRecording::State::Idle; },
                 4000);
         return In(h, "r.avi");
     }},
    {"player's frame (1.bmp)",
     [](AppHarness& h) {
         const std::string film = In(h, "film.avi");
         testing_video::WriteProgramAvi(
             film, 40, 30, 10, 2, [](int k) { return testing_video::BlueStepRows(k, 40, 40, 30); });
         h.Router().Send(platform::kCmdVideoFileWindow);
         auto& player = *qobject_cast<CVideoFile*>(h.Frame().VideoPlayer().Window());
         h.Ui().files.push_back(film);
         player.Button(CVideoFile::kCtlOpenFile)->click();
         fs::create_directory(In(h, "1.bmp"));
         player.Button(CVideoFile::kCtlSaveFrame)->click();
         return In(h, "1.bmp");
     }},
};

}  // namespace

TEST(WriteFailureSign, EveryFileThatCannotBeWrittenIsReportedWithTheErrorSign) {
    setenv(camera::kTestCameraEnv, "1", 1);
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        AppHarness h(road.files);
        ASSERT_TRUE(h.Started());
        const std::size_t before = h.Ui().icons.size();
        const std::string path = road.run(h);
        // Its messages, each naming the file, with the error sign.
        ASSERT_EQ(h.Ui().icons.size(), before + road.messages);
        for (std::size_t i = before; i < h.Ui().icons.size(); ++i) {
            const std::string& text = h.Ui().messages[i];
            EXPECT_NE(text.find(path), std::string::npos) << text;
            EXPECT_EQ(h.Ui().icons[i], platform::MsgIcon::Error) << text;
        }
    }
}
