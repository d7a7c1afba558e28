// Damaged picture files of a few kilobytes, in every format and coding the readers take, opened
// the way the operator opens a file: each is refused with its reason or opened with the missing
// part filled and the operator told, and neither costs much more memory than the file itself;
// and none leaves anything behind that changes the next open of a sound file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/varneldoc.h"
#include "platform/scripted_ui.h"
#include "platform/work_memory.h"
#include "support/damaged_pictures.h"
#include "support/process_memory.h"
#include "support/test_support.h"

namespace {

constexpr long kMaxGrowthKb = 200L << 10;
// Far above what any of these files costs when it is refused or filled as it should be, far
// below what decoding the pictures their headers claim costs.
constexpr double kGenerousSeconds = 20.0;

TEST(DamagedOpen, FewKilobyteFilesAreRefusedOrFilledAtTheCostOfTheFile) {
    platform::ScriptedUi ui;
    testing_support::TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    const bool peakResets = testing_support::ResetPeakResident();
    for (const testing_support::DamagedPicture& p : testing_support::FewKilobyteDamagedPictures()) {
        SCOPED_TRACE(p.name);
        ASSERT_LE(p.bytes.size(), 32u * 1024);
        const std::string path = dir.Str() + "/" + p.name;
        testing_support::WriteBytes(path, p.bytes);
        ui.messages.clear();
        platform::ReturnFreePages();
        testing_support::ResetPeakResident();
        const long before = testing_support::ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        const platform::Status st = OpenPictureFile(doc, path);
        const bool opened = st.Ok();
        const std::string& why = st.message;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long growth = testing_support::PeakAbove(before) / 1024;
        std::printf("%-28s %6zu bytes  %-8s %7.3f s  peak +%ld kB\n", p.name.c_str(),
                    p.bytes.size(), opened ? "filled" : "refused", seconds, growth);
        if (opened) {
            EXPECT_EQ(ui.messages.size(), 1u);
            for (const std::string& m : ui.messages)
                EXPECT_NE(m.find("неполон или повреждён"), std::string::npos) << m;
        } else {
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(ui.messages.empty());
        }
        if (peakResets) {
            EXPECT_LT(growth, kMaxGrowthKb);
        }
        EXPECT_LT(seconds, kGenerousSeconds);
        doc.DeleteAllPictures();
    }
}

// What an open put in the document: size, depth, rows and (8 bits) colour table, as bytes.
struct Opened {
    std::int32_t width = 0, height = 0, bits = 0;
    std::vector<std::uint8_t> rows, table;
    bool operator==(const Opened&) const = default;
};

Opened LastPicture(const CGlobalState& g) {
    const CPicture0& pic = g.pPictures[g.nPictures - 1];
    Opened o{pic.nWidth, pic.nHeight, pic.nBpp, {}, {}};
    const auto rowBytes = static_cast<std::size_t>(pic.Stride(pic.nBpp) * pic.nHeight);
    if (pic.pBits.size() >= rowBytes) o.rows.assign(pic.pBits.data(), pic.pBits.data() + rowBytes);
    if (pic.nBpp == 8 && pic.pbi) {
        const auto* colours = reinterpret_cast<const std::uint8_t*>(pic.pbi->bmiColors);
        o.table.assign(colours, colours + sizeof pic.pbi->bmiColors);
    }
    return o;
}

// Every damaged file of the table, each between opens of a sound file of every format in one
// process: the sound files open after it to the very rows they opened to before any damaged one.
TEST(DamagedOpen, NoDamagedFileChangesTheNextOpenOfASoundFile) {
    platform::ScriptedUi ui;
    testing_support::TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    const auto open = [&](const std::string& path, Opened& got) {
        doc.DeleteAllPictures();
        const platform::Status st = OpenPictureFile(doc, path);
        if (st.Ok() && g->nPictures == 1) got = LastPicture(*g);
        doc.DeleteAllPictures();
        return st;
    };
    struct Sound {
        std::string name, path;
        Opened first;
    };
    std::vector<Sound> sounds;
    for (const testing_support::DamagedPicture& p : testing_support::SoundPictures()) {
        Sound s{p.name, dir.Str() + "/" + p.name, {}};
        testing_support::WriteBytes(s.path, p.bytes);
        const platform::Status st = open(s.path, s.first);
        ASSERT_TRUE(st.Ok()) << s.name << ": " << st.message;
        ASSERT_FALSE(s.first.rows.empty()) << s.name;
        sounds.push_back(std::move(s));
    }
    ASSERT_TRUE(ui.messages.empty());
    for (const testing_support::DamagedPicture& p : testing_support::FewKilobyteDamagedPictures()) {
        SCOPED_TRACE(p.name);
        const std::string path = dir.Str() + "/" + p.name;
        testing_support::WriteBytes(path, p.bytes);
        Opened ignored;
        open(path, ignored);
        ui.messages.clear();
        for (const Sound& s : sounds) {
            Opened again;
            const platform::Status st = open(s.path, again);
            EXPECT_TRUE(st.Ok()) << s.name << ": " << st.message;
            EXPECT_TRUE(again == s.first) << s.name << " opens to other rows";
        }
        EXPECT_TRUE(ui.messages.empty());
        ui.messages.clear();
    }
}

}  // namespace
