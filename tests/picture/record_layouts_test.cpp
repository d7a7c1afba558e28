// The binary records' field lists: every field at the offset its file gives it, and a record
// with a gap (the figure's point-list word) written with zeros there and read past them.
#include <gtest/gtest.h>

#include "picture/fig.h"
#include "picture/idfx_file.h"
#include "picture/mask_filter.h"
#include "picture/obj_rect.h"
#include "picture/objective_table.h"
#include "picture/param_record.h"
#include "picture/scale0.h"
#include "picture/snapshot_file.h"
#include "platform/record_layout.h"

namespace {

using platform::FieldOffset;

// Each pair sets the offset platform::FieldOffset reports for a member against the byte offset the
// file format gives it. The index streamed on failure names the failing pair. So a layout change
// that moves any field fails here.
TEST(RecordLayouts, FieldsSitAtTheirFileOffsets) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {FieldOffset(&ParamRecord::clrFigure), 72},
        {FieldOffset(&ParamRecord::szScaleUnit), 92},
        {FieldOffset(&ParamRecord::nThresholdStart), 100},
        {FieldOffset(&ParamRecord::fPrintScale), 136},
        {FieldOffset(&CFig::szText), 28},
        {FieldOffset(&CFig::bSelected), 288},
        {FieldOffset(&CFig::reserved336), 336},
        {FieldOffset(&CFig::nPoints), 468},
        {FieldOffset(&IdfxHeader::nFigs), 24},
        {FieldOffset(&SnapshotHeader::fZoom), 20},
        {FieldOffset(&CObjRect::Lim), 40},
        {FieldOffset(&CScale0::nObjective), 28},
        {FieldOffset(&MaskFilter::fKernel), 36},
        {FieldOffset(&ObjectiveTable::nRows), 268},
        {FieldOffset(&ObjectiveTable::rows), 532},
        {FieldOffset(&ObjectiveRow::fUnitsPerPixel), 8},
    };
    // std::size counts the array, so a new pair added to cases is checked without touching the
    // loop.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
    // One ObjectiveRow record takes 72 bytes on file. It is checked apart from its fields, since
    // the record can end in bytes that no offset above shows.
    EXPECT_EQ(platform::RecordSize<ObjectiveRow>(), 72u);
}

// nPoints sits at 468, so the gap is bytes 472 to 475, just past it. Writing must put zeros there,
// and reading must ignore whatever they hold.
TEST(RecordLayouts, AGapIsWrittenAsZerosAndSkippedOnReading) {
    CFig f;
    f.nType = kFigText;
    f.nPoints = 7;
    f.fHeightCal = 2.5f;
    platform::ByteWriter w;
    platform::WriteRecord(w, f);
    std::vector<std::uint8_t> bytes = w.Take();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kFigRecordSize));
    // The record's size equals kFigRecordSize, and the four gap bytes come out as zero.
    for (std::size_t i = 472; i < 476; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // The gap is filled with 0xAB and one byte 0x11 is added after the record. Reading must then
    // give back the same fields and leave exactly that one byte unread.
    for (std::size_t i = 472; i < 476; ++i) bytes[i] = 0xAB;
    bytes.push_back(0x11);
    platform::ByteReader r(bytes);
    CFig back;
    platform::ReadRecord(r, back);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 1u);
    EXPECT_EQ(back.nType, kFigText);
    EXPECT_EQ(back.nPoints, 7);
    EXPECT_EQ(back.fHeightCal, 2.5f);
}

}  // namespace
