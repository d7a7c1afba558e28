/*
 * Reads and writes .scl files: a 32-bit row count followed by that many 160-byte rows. ParseScl
 * checks the count and the exact size, reads every row, drops unusable rows, mends the rest, and
 * reports counts as notes. `out` is assigned only once all of that has succeeded.
 */
#include "picture/scale_table_file.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/read_notes.h"

bool UsableScaleRow(const CScale0& row) {
    return row.nPixels >= 1 && std::isfinite(row.fValue);
}

platform::Status ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out,
                          std::optional<std::uint64_t> fileSize) {
    platform::ByteReader in(bytes);
    // The count is read first, and a file shorter than 4 bytes fails.
    const std::int32_t n = in.I32();
    if (!in.Ok()) return platform::Fail(platform::msg::ShorterThan(4));
    if (n < 0 || n > kSclMaxRows)
        return platform::Fail(
            platform::msg::OutOfRange(platform::msg::kRowCount, n, 0, kSclMaxRows));
    // Example: n = 3 needs 4 + 480 = 484 bytes. The sum is computed in size_t, and the count is
    // already limited to kSclMaxRows.
    const std::size_t need = 4 + std::size_t{kScale0Size} * static_cast<std::size_t>(n);
    if (bytes.size() != need)
        return platform::Fail(
            platform::msg::BytesNeeded(platform::msg::ForRows(n), static_cast<std::int64_t>(need),
                                       static_cast<std::int64_t>(fileSize.value_or(bytes.size()))));
    std::vector<CScale0> rows(static_cast<std::size_t>(n));
    for (CScale0& row : rows) platform::ReadRecord(in, row);
    // Rows with nPixels below 1 or a non-finite value (NaN or infinity) are dropped before
    // mending. Their number goes into the note.
    const auto dropped = std::erase_if(rows, [](const CScale0& r) { return !UsableScaleRow(r); });
    RowMends mends;
    for (CScale0& row : rows) MendScaleRow(row, mends);
    out = std::move(rows);
    platform::ReadNotes notes;
    notes.Add(platform::msg::kScaleRowsDropped, static_cast<std::int64_t>(dropped));
    notes.Add(platform::msg::kNegativeScaleSizesZeroed, mends.negative);
    notes.Add(mends.texts);
    return platform::Noted(notes);
}

void MendScaleRow(CScale0& row, RowMends& mends) {
    // Negative w, h or nObjective values are set to 0, and each one is counted.
    for (std::int32_t* v : {&row.w, &row.h, &row.nObjective}) {
        if (*v < 0) {
            *v = 0;
            ++mends.negative;
        }
    }
    // Any notes from mending the fixed text are gathered into mends.texts.
    platform::MendFixedText(row.szUnit, mends.texts);
}

std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows) {
    platform::ByteWriter w;
    // Every given row is written, including rows that parsing would drop.
    w.I32(static_cast<std::int32_t>(rows.size()));
    for (const CScale0& row : rows) WriteScale0(w, row);
    return w.Take();
}

platform::Status ReadSclFile(const std::string& path, std::vector<CScale0>& out) {
    // The limit is one byte past the largest valid file, so an oversize file shows up as too long.
    return platform::ReadOwnFile(platform::msg::OwnFile::kScales, path, kSclMaxFileSize + 1,
                                 [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
                                     return ParseScl(bytes, out, size);
                                 });
}

platform::Status WriteSclFile(const std::string& path, std::span<const CScale0> rows) {
    return platform::WriteFileAtomic(path, SerializeScl(rows));
}
