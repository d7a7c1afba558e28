/*
 * Writes and reads .idfx files. SerializeIdfx lays out the header record, the pixel rows and each
 * figure's record with its points into one byte buffer. ReadIdfx checks the header against the
 * file's size, reads the pixels, then reads each figure's fixed record and its variable run of
 * points. Each figure is passed through RepairFig, whose counts in Repairs become the items of one
 * ReadNotes note. Everything is built in a local IdfxContents and moved out only at the end, so
 * any early return leaves the output as it was.
 */
#include "picture/idfx_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "picture/fig_io.h"
#include "platform/messages.h"
#include "platform/read_notes.h"
#include "platform/text.h"

namespace {

// Unsigned 64 bits so the result compares directly with file sizes and offsets.
std::uint64_t PixelBytes(std::int32_t bits, std::int32_t width, std::int32_t height) {
    return static_cast<std::uint64_t>(PictureRowsBytes(bits, width, height));
}

// What the reader mended, counted for one note.
struct Repairs {
    int unknownType = 0;
    int nonFinite = 0;
    int farFigures = 0;
    platform::TextMends texts;
};

// Mends a figure read from a file for a picture of the given size; false when it must be
// dropped (a type the program does not know). Points are kept within one picture size of the
// picture, which no drawn figure leaves and which keeps every measure far from overflow.
bool RepairFig(CFig& f, std::int32_t width, std::int32_t height, Repairs& repairs) {
    // Types outside the known range are dropped, not mended.
    if (f.nType < kFigRectangle || f.nType > kFigAngle) {
        ++repairs.unknownType;
        return false;
    }
    for (float* v :
         {&f.fPerimeter, &f.fArea, &f.fPerimeterCal, &f.fAreaCal, &f.fWidthCal, &f.fHeightCal}) {
        if (!std::isfinite(*v)) {
            *v = 0.0f;
            ++repairs.nonFinite;
        }
    }
    platform::MendFixedText(f.szText, repairs.texts);
    bool moved = false;
    auto keep = [&](std::int32_t& v, std::int32_t size) {
        // The allowed range is [-size, 2·size - 1], with bounds in 64 bits so doubling cannot
        // overflow. Example: width 100 allows x in -100..199, so x = 500 becomes 199.
        const std::int64_t lo = -std::int64_t{size}, hi = 2 * std::int64_t{size} - 1;
        if (v < lo || v > hi) {
            v = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, hi));
            moved = true;
        }
    };
    keep(f.nX1, width);
    keep(f.nX2, width);
    keep(f.nY1, height);
    keep(f.nY2, height);
    for (std::int32_t i = 0; i < f.nPoints; ++i) {
        keep(f.pPoints[static_cast<std::size_t>(i)].x, width);
        keep(f.pPoints[static_cast<std::size_t>(i)].y, height);
    }
    // A figure is counted once, however many of its values moved.
    if (moved) ++repairs.farFigures;
    return true;
}

}  // namespace

bool SerializeIdfx(const CPicture0& pic, std::vector<std::uint8_t>& out) {
    // A negative row size means the picture has no writable pixels; false leaves out untouched.
    const std::int64_t rows = PixelBytesToWrite(pic);
    if (rows < 0) return false;
    const auto pixels = static_cast<std::uint64_t>(rows);
    IdfxHeader head;
    head.nWidth = pic.nWidth;
    head.nHeight = pic.nHeight;
    head.nBpp = pic.nBpp;
    head.fScaleValue = pic.fScaleValue;
    head.bCalibrated = pic.bCalibrated;
    head.nScalePixels = pic.nScalePixels;
    head.nFigs = static_cast<std::int32_t>(pic.figs.size());
    platform::ByteWriter w;
    platform::WriteRecord(w, head);
    // The order must match ReadIdfx: header, pixel rows, then each record directly followed by its
    // points.
    w.Bytes(pic.pBits.data(), static_cast<std::size_t>(pixels));
    for (const CFig& fig : pic.figs) {
        WriteFigRecord(w, fig);
        WriteFigPoints(w, fig);
    }
    out = w.Take();
    return true;
}

platform::Status ReadIdfx(platform::ByteSource& file, IdfxContents& out) {
    const std::uint64_t size = file.Size();
    std::array<std::uint8_t, kIdfxHeaderSize> head{};
    // A file shorter than the header fails before anything is parsed.
    if (size < kIdfxHeaderSize || file.ReadAt(0, head.data(), head.size()) != head.size())
        return platform::Fail(platform::msg::ShorterThanHeader(kIdfxHeaderSize));
    platform::ByteReader h(head);
    IdfxContents c;
    platform::ReadRecord(h, static_cast<IdfxHeader&>(c));
    const std::int32_t count = c.nFigs;
    // Depth and size are checked before PixelBytes is computed from them.
    if (c.nBpp != 8 && c.nBpp != 24) return platform::Fail(platform::msg::BadColourDepth(c.nBpp));
    if (!PictureSizeAllowed(c.nBpp, c.nWidth, c.nHeight))
        return platform::Fail(platform::msg::BadPictureSize(c.nWidth, c.nHeight));
    const std::uint64_t pixels = PixelBytes(c.nBpp, c.nWidth, c.nHeight);
    // The earlier check guarantees size >= header size, so this subtraction cannot wrap.
    if (size - kIdfxHeaderSize < pixels)
        return platform::Fail(platform::msg::BytesNeeded(
            platform::msg::kForPicture, static_cast<std::int64_t>(kIdfxHeaderSize + pixels),
            static_cast<std::int64_t>(size)));
    std::uint64_t pos = kIdfxHeaderSize + pixels;
    // Dividing instead of multiplying avoids overflow. Example: 1000 bytes after the pixels and
    // 476-byte records allow at most 2 figures.
    if (count < 0 || static_cast<std::uint64_t>(count) > (size - pos) / kFigRecordSize)
        return platform::Fail(platform::msg::FiguresDoNotFit(count));

    if (!c.pixels.AllocateForOverwrite(static_cast<std::size_t>(pixels)))
        return platform::Fail(platform::msg::kNoMemoryLower);
    if (file.ReadAt(kIdfxHeaderSize, c.pixels.data(), c.pixels.size()) != c.pixels.size())
        return platform::Fail(platform::msg::kFileReadError);

    c.figs.reserve(static_cast<std::size_t>(count));
    Repairs repairs;
    std::vector<std::uint8_t> entry;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string which = platform::msg::FigureAt(k + 1);
        entry.resize(kFigRecordSize);
        // The length check runs before the read, so a cut record gets its own message.
        if (size - pos < kFigRecordSize ||
            file.ReadAt(pos, entry.data(), kFigRecordSize) != kFigRecordSize)
            return platform::Fail(which + platform::msg::kFigureRecordCut);
        // Only the point count is taken first, so the buffer can be sized for record plus points
        // before the full parse.
        platform::ByteReader countField(
            std::span<const std::uint8_t>(entry).subspan(kFigPointCountOffset, 4));
        const std::int32_t points = countField.I32();
        const std::uint64_t left = size - pos - kFigRecordSize;
        // The points must fit in the bytes after this record; dividing again avoids overflow.
        if (points < 0 || static_cast<std::uint64_t>(points) > left / kFigPointSize)
            return platform::Fail(which + platform::msg::PointsDoNotFit(points));
        const std::size_t pointBytes = static_cast<std::size_t>(points) * kFigPointSize;
        // Record and points then sit in one contiguous buffer, which ReadFig parses as a whole.
        entry.resize(kFigRecordSize + pointBytes);
        if (file.ReadAt(pos + kFigRecordSize, entry.data() + kFigRecordSize, pointBytes) !=
            pointBytes)
            return platform::Fail(which + platform::msg::kFileReadError);
        platform::ByteReader r(entry);
        CFig fig;
        if (!ReadFig(r, fig)) return platform::Fail(which + platform::msg::kBadRecord);
        // A dropped figure still advances pos, so the next record is found.
        if (RepairFig(fig, c.nWidth, c.nHeight, repairs)) c.figs.push_back(std::move(fig));
        pos += entry.size();
    }
    // Catches a read failure that the source recorded but whose byte counts matched.
    if (file.ReadFailed()) return platform::Fail(platform::msg::kFileReadError);
    // The count is reset to the figures kept, so nFigs equals figs.size().
    c.nFigs = static_cast<std::int32_t>(c.figs.size());
    platform::ReadNotes notes;
    // The picture takes the current scale; a scale that is no number is damage all the same.
    if (!std::isfinite(c.fScaleValue)) notes.Add(platform::msg::kHeaderScaleNotNumber);
    notes.Add(platform::msg::kUnknownFiguresDropped, repairs.unknownType);
    notes.Add(platform::msg::kNonNumericSizesZeroed, repairs.nonFinite);
    notes.Add(platform::msg::kFarFiguresMoved, repairs.farFigures);
    notes.Add(repairs.texts);
    // pos now marks the end of the last figure; what follows it is reported as ignored.
    notes.Add(platform::msg::kBytesPastEndIgnored, static_cast<std::int64_t>(size - pos));
    out = std::move(c);
    return platform::Noted(notes);
}

std::string WithIdfxExtension(std::string path) {
    return platform::WithExtension(std::move(path), ".idfx");
}
