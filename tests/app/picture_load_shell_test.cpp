// Loading a picture through the open road resets the overlay modes and computes what is visible.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "picture/global_state.h"
#include "platform/codec/bmp_format.h"
#include "platform/commands.h"

namespace {

TEST(PictureLoadShell, OpeningAPictureResetsOverlaysAndSetsTheVisibleRect) {
    AppHarness h;
    h.G().bTransparency = 1;
    h.Router().SetChecked(platform::kCmdTransparency, true);
    // A 24-bit 20 x 10 picture written by our own BMP writer.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(platform::DibStride(24, 20)) * 10,
                                      90);
    const std::string path = (h.Folder() / "p.bmp").string();
    platform::EncodeInput in;
    in.bits = 24;
    in.width = 20;
    in.height = 10;
    in.pixels = pixels.data();
    in.size = pixels.size();
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(platform::EncodeBmp(in, file).Ok());
    testing_support::WriteBytes(path, file);
    ASSERT_TRUE(h.App().OpenDocumentFile(QString::fromStdString(path)));
    ASSERT_EQ(h.G().nPictures, 1);
    EXPECT_EQ(h.G().bTransparency, 0);
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdTransparency));
    const CPicture0& p = h.G().pPictures[0];
    EXPECT_EQ(p.nVisX2 - p.nVisX1, 20);
    EXPECT_EQ(p.nVisY2 - p.nVisY1, 10);
}

}  // namespace
