// The AVI player window in the running program: made by the View menu's command, and the
// frame it shows taken into the document by command 34730 only when it was copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_harness.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/dib.h"
#include "support/avi_maker.h"
#include "video/file/avi_writer.h"
#include "video/video_file_window.h"

TEST(PlayerWindowInTheProgram, TakesItsFrameIntoTheDocumentAndNeverDropsPicturesOnFailure) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    // Six frames whose blue value is 40 k.
    const std::string path = (h.Folder() / "film.avi").string();
    const platform::Status written = testing_video::WriteProgramAvi(
        path, 40, 30, 10, 6, [](int k) { return testing_video::BlueStepRows(k, 40, 40, 30); });
    ASSERT_TRUE(written) << written.message;
    h.AddPicture(24, 10, 10, "one");
    h.AddPicture(8, 12, 12, "two");
    h.Router().Send(platform::kCmdVideoFileWindow);
    auto* player = qobject_cast<CVideoFile*>(h.Frame().VideoPlayer().Window());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parentWidget(), &h.Frame());
    EXPECT_TRUE(player->isVisible());
    // No file yet: the document keeps its pictures.
    h.Router().Send(platform::kCmdGrabPlayerFrame);
    ASSERT_EQ(h.G().nPictures, 2);
    EXPECT_STREQ(h.G().pPictures[0].szName, "one");
    // A file and a step: the frame shown becomes the document's one picture.
    h.Ui().files.push_back(path);
    player->OnOpenFile();
    player->OnStepForward();
    player->OnStepForward();
    h.Router().Send(platform::kCmdGrabPlayerFrame);
    ASSERT_EQ(h.G().nPictures, 1);
    const CPicture0& pic = h.G().pPictures[0];
    EXPECT_EQ(pic.nWidth, 40);
    EXPECT_EQ(pic.nHeight, 30);
    EXPECT_EQ(pic.nBpp, 24);
    EXPECT_EQ(pic.pBits[0], 80);
    // The player's file is not the document's: its flags stay clear.
    EXPECT_EQ(h.G().bVideoOpen, 0);
    EXPECT_EQ(h.G().bVideoPlaying, 0);
    // Hidden, the window keeps its file; shown again, it is the same window.
    h.Router().Send(platform::kCmdVideoFileWindow);
    EXPECT_FALSE(player->isVisible());
    EXPECT_EQ(player->Playback().FrameIndex(), 2);
}
