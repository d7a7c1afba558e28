/*
 * Reads, checks and writes .rct object lists, and loads one into a picture. ParseRctNoting does
 * the checking shared by both readers: it validates the count and the exact byte size, rejects
 * inverted boxes and negative areas, and zeroes negative q values, counting them in the notes.
 * ParseRct wraps it for callers that want only a status. LoadObjectListFile calls it directly so
 * it can add the count of objects that fall outside the picture to the same notes before they
 * become the status. Writing goes through SerializeRct and an atomic file write, capped at
 * kMaxObjects records.
 */
#include "processing/object_list_file.h"

#include <algorithm>
#include <optional>

#include "platform/messages.h"
#include "platform/read_notes.h"
#include "processing/object_list.h"

namespace {

// ParseRct, adding what it mended to the notes.
platform::Status ParseRctNoting(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out,
                                std::optional<std::uint64_t> fileSize, platform::ReadNotes& notes) {
    platform::ByteReader in(bytes);
    const std::int32_t count = in.I32();
    // The count comes first; a buffer of fewer than 4 bytes leaves the reader not Ok, and the
    // failure names that 4-byte minimum.
    if (!in.Ok()) return platform::Fail(platform::msg::ShorterThan(4));
    // The count is range-checked before the size is computed, so expected never exceeds
    // kRctMaxFileSize and the product cannot overflow.
    if (count < 0 || count > kMaxObjects) {
        return platform::Fail(
            platform::msg::OutOfRange(platform::msg::kObjectCount, count, 0, kMaxObjects));
    }
    // With 44-byte records, a count of 3 needs 4 + 132 = 136 bytes.
    const std::size_t expected = 4 + std::size_t{kObjRectSize} * static_cast<std::size_t>(count);
    // The size must match exactly, so trailing bytes fail too; the reported size is the whole
    // file's when the caller gives it.
    if (bytes.size() != expected) {
        return platform::Fail(platform::msg::BytesNeeded(
            platform::msg::ForObjects(count), static_cast<std::int64_t>(expected),
            static_cast<std::int64_t>(fileSize.value_or(bytes.size()))));
    }
    // Records are parsed into a local vector, so out stays untouched when any later record fails.
    std::vector<CObjRect> records(static_cast<std::size_t>(count));
    int negativeCounts = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        CObjRect& r = records[k];
        platform::ReadRecord(in, r);
        // A box is its corners inclusive: a right edge left of the left one means nothing.
        if (r.x2 < r.x1 || r.y2 < r.y1)
            return platform::Fail(
                platform::msg::ObjectBoxInverted(static_cast<std::int64_t>(k) + 1));
        // Areas are pixel counts: the statistics and the fill-ratio filter divide by them.
        if (r.S1 < 0 || r.S2 < 0)
            return platform::Fail(
                platform::msg::ObjectAreaNegative(static_cast<std::int64_t>(k) + 1));
        // q counts the detections merged into the object: no count is below 0.
        if (r.q < 0) {
            // A negative q is repaired rather than rejected, and each repair is counted for the
            // note.
            r.q = 0;
            ++negativeCounts;
        }
    }
    // The note is added only after every record has passed the checks above.
    notes.Add(platform::msg::kNegativeCountsZeroed, negativeCounts);
    out = std::move(records);
    return {};
}

}  // namespace

platform::Status ParseRct(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out,
                          std::optional<std::uint64_t> fileSize) {
    platform::ReadNotes notes;
    const platform::Status st = ParseRctNoting(bytes, out, fileSize, notes);
    // A success status is rebuilt from the notes so it carries the mended count; a failure is
    // passed through unchanged.
    return st ? platform::Noted(notes) : st;
}

std::vector<std::uint8_t> SerializeRct(std::span<const CObjRect> records) {
    platform::ByteWriter w;
    // SerializeRct itself does not limit the count; WriteRctFile keeps it within int32 and
    // kMaxObjects.
    w.I32(static_cast<std::int32_t>(records.size()));
    for (const CObjRect& r : records) platform::WriteRecord(w, r);
    return w.Take();
}

platform::Status ReadRctFile(const std::string& path, std::vector<CObjRect>& out) {
    return platform::ReadOwnFile(platform::msg::OwnFile::kObjects, path, kRctMaxFileSize + 1,
                                 [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
                                     return ParseRct(bytes, out, size);
                                 });
}

platform::Status WriteRctFile(const std::string& path, std::span<const CObjRect> records) {
    // Refusing oversized lists keeps every written count inside the range ParseRct accepts.
    if (records.size() > static_cast<std::size_t>(kMaxObjects)) {
        return platform::Fail(platform::msg::MoreObjectsThan(kMaxObjects));
    }
    return platform::WriteFileAtomic(path, SerializeRct(records));
}

bool ObjectInsidePicture(const CObjRect& r, const CPicture0& pic) {
    // Corners are inclusive, so in a picture 640 wide the last allowed x2 is 639.
    return r.x1 >= 0 && r.y1 >= 0 && r.x2 < pic.nWidth && r.y2 < pic.nHeight;
}

platform::Status LoadObjectListFile(const std::string& path, CPicture0& pic) {
    std::vector<CObjRect> records;
    const platform::Status st = platform::ReadOwnFile(
        platform::msg::OwnFile::kObjects, path, kRctMaxFileSize + 1,
        [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
            platform::ReadNotes notes;
            const platform::Status parsed = ParseRctNoting(bytes, records, size, notes);
            // A parse failure returns before any filtering, and records may hold partial data.
            if (!parsed) return parsed;
            // Objects lie inside their picture; a list from a larger picture keeps those that
            // fit here.
            const auto outside = std::erase_if(
                records, [&](const CObjRect& r) { return !ObjectInsidePicture(r, pic); });
            // erase_if returns how many records it removed; that number becomes the
            // dropped-objects note.
            notes.Add(platform::msg::kObjectsOutsideDropped, static_cast<std::int64_t>(outside));
            return platform::Noted(notes);
        });
    if (!st) return st;
    // The object block is ensured only after a sound read, so a failed read leaves the picture's
    // list as it was.
    if (!EnsureObjectBlock(pic) ||
        ObjectListCapacity(pic) < static_cast<std::int32_t>(records.size())) {
        return platform::Fail(platform::msg::kNoMemory);
    }
    // The records are copied into the block first, and the count is set last.
    std::copy(records.begin(), records.end(), pic.pObjects.begin());
    pic.nObjects = static_cast<std::int32_t>(records.size());
    // Returns the read status, whose message carries the mended and dropped notes.
    return st;
}
