// Pictures, frames of the file list and video files that are not regular files (a FIFO, a folder,
// a device), each through the road the operator's command takes in the running program: refused
// at once, with the file named and the reason, and the pictures and the open video stay as they
// were. Opening a FIFO waits for a writer, so a reader that opened one would hang the program.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "app/varnel.h"
#include "app_harness.h"
#include "panels/page2.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::NotRegular;

enum class Road {
    kOpenPicture,  // File/Open, the recent files and the command line
    kLoadFrame,    // a double click in the file list: a listed file taken away and replaced
    kOpenAvi,      // "Открыть *.avi файл ..."
};

struct Case {
    const char* name;
    Road road;
    const char* file;
};

constexpr Case kCases[] = {
    {"picture by the codec layer", Road::kOpenPicture, "x.png"},
    {"picture by the own BMP reader", Road::kOpenPicture, "x.bmp"},
    {"frame by the BMP frame loader", Road::kLoadFrame, "a.bmp"},
    {"frame by the codec layer", Road::kLoadFrame, "c.png"},
    {"video file", Road::kOpenAvi, "x.avi"},
};

class NotRegularFiles : public ::testing::Test {
  protected:
    // The file list of a folder holding a.bmp and c.png, and a FIFO, a folder and a link to a
    // device named like pictures, which the listing leaves out.
    void ListFolder() {
        testing_support::BmpSpec spec;
        spec.width = 6;
        spec.height = 4;
        for (const char* name : {"a.bmp", "c.png"})
            testing_support::WriteBytes(pics.Path() / name, testing_support::BuildBmp(spec));
        testing_support::MakeNotRegular(pics.Path() / "fifo.bmp", NotRegular::kFifo);
        testing_support::MakeNotRegular(pics.Path() / "folder.png", NotRegular::kFolder);
        testing_support::MakeNotRegular(pics.Path() / "zero.jpg", NotRegular::kEndlessDevice);
        h.Ui().files.push_back((pics.Path() / "a.bmp").string());
        h.Frame().Page2()->Button(CPage2::kCtlLoadFolder)->click();
    }

    std::vector<std::string> Listed() {
        std::vector<std::string> rows;
        QListWidget* list = h.Frame().Page2()->List();
        for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    // Reads the file through the road; what the operator was told.
    std::vector<std::string> Read(Road road, const std::string& path) {
        h.Ui().messages.clear();
        switch (road) {
            case Road::kOpenPicture:
                EXPECT_FALSE(h.App().OpenDocumentFile(QString::fromStdString(path)));
                break;
            case Road::kLoadFrame: {
                QListWidget* list = h.Frame().Page2()->List();
                const std::string name = fs::path(path).filename().string();
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text().toStdString() == name) list->setCurrentRow(i);
                EXPECT_EQ(list->currentItem()->text().toStdString(), name);
                h.Frame().Page2()->OnDblClkFileList();
                break;
            }
            case Road::kOpenAvi:
                h.Ui().files.push_back(path);
                h.Router().Send(platform::kCmdOpenAvi);
                EXPECT_TRUE(h.Ui().files.empty());
                EXPECT_EQ(h.G().bVideoOpen, 0);
                break;
        }
        return h.Ui().messages;
    }

    AppHarness h;
    testing_support::TempDir pics;
};

TEST_F(NotRegularFiles, AreLeftOutOfTheFileList) {
    ListFolder();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "c.png"}));
}

TEST_F(NotRegularFiles, AreRefusedAtOnceWithTheFileNamedAndNothingChanges) {
    ListFolder();
    ASSERT_EQ(Listed().size(), 2u);
    for (const Case& c : kCases) {
        for (const NotRegular kind : testing_support::kEveryNotRegular) {
            SCOPED_TRACE(std::string(c.name) + ", " + testing_support::NotRegularName(kind));
            const std::string path =
                ((c.road == Road::kLoadFrame ? pics.Path() : h.Folder()) / c.file).string();
            testing_support::MakeNotRegular(path, kind);
            h.Doc().DeleteAllPictures();
            h.AddPicture(24, 10, 10, "kept");
            std::vector<std::string> told;
            EXPECT_FALSE(testing_support::WaitedOnFifo({path}, [&] { told = Read(c.road, path); }));
            EXPECT_EQ(told.size(), 1u);
            for (const std::string& text : told) {
                EXPECT_NE(text.find(path), std::string::npos) << text;
                EXPECT_NE(text.find(kind == NotRegular::kFolder ? platform::msg::kIsAFolder
                                                                : platform::msg::kNotRegularFile),
                          std::string::npos)
                    << text;
            }
            ASSERT_EQ(h.G().nPictures, 1);
            EXPECT_EQ(platform::FixedUtf8(h.G().pPictures[0].szName), "kept");
        }
    }
}

}  // namespace
