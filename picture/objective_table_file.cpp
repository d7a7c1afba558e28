/*
 * Reads and writes .sca calibration tables. ReadScaFile reads at most one byte past the record and
 * passes the bytes to ParseSca. ParseSca checks the size and the two counts, zeroes cells that are
 * not finite, mends the table and puts what it changed into the status message. Writing serializes
 * the record and replaces the file atomically.
 */
#include "picture/objective_table_file.h"

#include <cmath>

#include "platform/messages.h"

namespace {

// Columns of objectives the table has names for: 2x, 4x, 10x, 20x, 40x, 60x, 80x.
constexpr std::int32_t kObjectiveColumns = 7;

}  // namespace

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table) {
    platform::WriteRecord(out, table);
}

platform::Status ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out,
                          std::optional<std::uint64_t> fileSize) {
    // Only the start of a longer file may have been read. Both the bytes held and the whole file's
    // size must be 1972; a 2000-byte file read as 1973 bytes is reported as 2000.
    const std::uint64_t size = fileSize.value_or(bytes.size());
    if (bytes.size() != static_cast<std::size_t>(kObjectiveTableSize) ||
        size != static_cast<std::uint64_t>(kObjectiveTableSize)) {
        return platform::Fail(
            platform::msg::FileSizeMustBe(static_cast<std::int64_t>(size), kObjectiveTableSize));
    }
    // The table is parsed into a local copy, so `out` is left unchanged whenever parsing fails.
    ObjectiveTable t;
    platform::ByteReader in(bytes);
    platform::ReadRecord(in, t);
    if (t.nRows < 0 || t.nRows > kObjectiveRows) {
        return platform::Fail(
            platform::msg::OutOfRange(platform::msg::kRowCount, t.nRows, 0, kObjectiveRows));
    }
    if (t.nColumns < 0 || t.nColumns > kObjectiveColumns) {
        return platform::Fail(platform::msg::OutOfRange(platform::msg::kColumnCount, t.nColumns, 0,
                                                        kObjectiveColumns));
    }
    // A cell that is not a number is taken for an empty one.
    int cleared = 0;
    for (ObjectiveRow& row : t.rows)
        for (float& v : row.fUnitsPerPixel)
            if (!std::isfinite(v)) {
                v = 0.0f;
                ++cleared;
            }
    const int mended = MendObjectiveTable(t);
    out = t;
    platform::Status st;
    if (cleared > 0) st.message = platform::msg::NonNumbersZeroed(cleared);
    if (mended > 0) {
        if (!st.message.empty()) st.message += '\n';
        st.message += platform::msg::ObjectiveRowsMended(mended);
    }
    return st;
}

int MendObjectiveTable(ObjectiveTable& table) {
    int changed = 0;
    for (ObjectiveRow& row : table.rows) {
        for (std::int32_t* v : {&row.w, &row.h}) {
            if (*v < 0) {
                *v = 0;
                ++changed;
            }
        }
    }
    // Zeroing the last byte of each fixed text keeps it terminated; each byte changed counts as
    // one mend.
    for (char* last :
         {&table.szEyepiece[sizeof table.szEyepiece - 1], &table.szUnit[sizeof table.szUnit - 1]}) {
        if (*last != 0) {
            *last = 0;
            ++changed;
        }
    }
    return changed;
}

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table) {
    platform::ByteWriter w;
    WriteObjectiveTable(w, table);
    return w.Take();
}

platform::Status ReadScaFile(const std::string& path, ObjectiveTable& out) {
    std::vector<std::uint8_t> bytes;
    // One byte more than the record lets a longer file be told apart from an exact one.
    platform::Status st = platform::ReadFileBytes(path, bytes, kObjectiveTableSize + 1);
    if (!st) return platform::Fail(platform::msg::kCannotOpen);
    st = ParseSca(bytes, out, st.fileSize);
    // Parse failures are wrapped in the bad-file text; successes keep their mend notes.
    if (!st) st.message = platform::msg::BadObjectiveFile(st.message);
    return st;
}

platform::Status WriteScaFile(const std::string& path, const ObjectiveTable& table) {
    return platform::WriteFileAtomic(path, SerializeSca(table));
}
