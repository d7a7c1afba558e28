// What the readers of the program's own files mend leaves the rest of a record as it was, and
// what the object functions leave reads back. (Every reader's refusals and notes, through the
// commands' roads: tests/app/hostile_own_files_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture/objective_table_file.h"
#include "picture/param_file.h"
#include "picture/scale_table_file.h"
#include "platform/text.h"
#include "processing/object_filters.h"
#include "processing/object_list.h"
#include "processing/object_list_file.h"
#include "support/own_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Put32;

// The values mended are those named: the rest of the row stays.
TEST(HostileOwnFiles, MendedFieldsBecomeZeroOrTerminatedAndOthersStay) {
    Bytes scl = testing_support::SoundScl();
    Put32(scl, 4 + 20, -640);
    std::memcpy(&scl[4 + 12], "ABCDEFGH", 8);
    std::vector<CScale0> rows;
    ASSERT_TRUE(ParseScl(scl, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].w, 0);
    EXPECT_EQ(rows[0].h, 480);
    EXPECT_EQ(rows[0].nObjective, 10);
    EXPECT_EQ(std::string(rows[0].szUnit), "ABCDEFG");
    EXPECT_EQ(rows[0].nPixels, 100);

    Bytes sca = testing_support::SoundSca();
    Put32(sca, 532 + 72, -5);
    std::memset(&sca[256], 'U', 8);
    ObjectiveTable t;
    ASSERT_TRUE(ParseSca(sca, t));
    EXPECT_EQ(t.rows[1].w, 0);
    EXPECT_EQ(t.rows[1].h, 576);
    EXPECT_EQ(t.rows[1].fUnitsPerPixel[0], 0.5f);
    EXPECT_EQ(std::string(t.szUnit), "UUUUUUU");
    EXPECT_EQ(platform::FixedUtf8(t.szEyepiece), "окуляр");
}

// Merging overlapping objects adds their pixel counts: a sum past 32 bits stays at the largest
// count rather than turning negative, so the list saved after it reads back.
TEST(HostileOwnFiles, MergedAreasSaturateAndTheListSavedReadsBack) {
    CPicture0 pic;
    pic.nWidth = 100;
    pic.nHeight = 100;
    ASSERT_TRUE(AppendManualObject(pic, 10, 10, 30, 30));
    ASSERT_TRUE(AppendManualObject(pic, 20, 20, 40, 40));
    pic.pObjects[0].S1 = INT32_MAX - 5;
    pic.pObjects[1].S1 = 100;
    MergeOverlappingObjects(pic);
    ASSERT_EQ(pic.nObjects, 1);
    EXPECT_EQ(pic.pObjects[0].S1, INT32_MAX);
    EXPECT_EQ(pic.pObjects[0].S2, 30 * 30);
    std::vector<CObjRect> back;
    EXPECT_TRUE(ParseRct(SerializeRct(ObjectList(pic)), back));
}

}  // namespace
