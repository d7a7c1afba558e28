#include "picture/objective_table_file.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/read_notes.h"

namespace {

// Columns of objectives the table has names for: 2x, 4x, 10x, 20x, 40x, 60x, 80x.
constexpr std::int32_t kObjectiveColumns = 7;

}  // namespace

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table) {
    platform::WriteRecord(out, table);
}

platform::Status ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out,
                          std::optional<std::uint64_t> fileSize) {
    const std::uint64_t size = fileSize.value_or(bytes.size());
    if (bytes.size() != static_cast<std::size_t>(kObjectiveTableSize) ||
        size != static_cast<std::uint64_t>(kObjectiveTableSize)) {
        return platform::Fail(
            platform::msg::FileSizeMustBe(static_cast<std::int64_t>(size), kObjectiveTableSize));
    }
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
    platform::ReadNotes notes;
    if (t.nColumns != kObjectiveColumns)
        notes.Add(platform::msg::ColumnCountSet(t.nColumns, kObjectiveColumns));
    if (t.nHundred != 100) notes.Add(platform::msg::HundredSet(t.nHundred));
    const TableMends mends = MendObjectiveTable(t);
    notes.Add(platform::msg::kNonNumbersZeroed, mends.nonNumbers);
    notes.Add(platform::msg::kNegativeValuesZeroed, mends.negativeValues);
    notes.Add(platform::msg::kNegativeSidesZeroed, mends.negativeSides);
    notes.Add(mends.texts);
    out = t;
    return platform::Noted(notes);
}

TableMends MendObjectiveTable(ObjectiveTable& table) {
    TableMends mends;
    // Every objective the grid has a column for is shown, and the page saves the table so.
    table.nColumns = kObjectiveColumns;
    table.nHundred = 100;
    for (ObjectiveRow& row : table.rows) {
        for (std::int32_t* v : {&row.w, &row.h}) {
            if (*v < 0) {
                *v = 0;
                ++mends.negativeSides;
            }
        }
        // A cell that is not a number, or below 0 (never shown), is taken for an empty one.
        for (float& v : row.fUnitsPerPixel) {
            if (!std::isfinite(v)) {
                v = 0.0f;
                ++mends.nonNumbers;
            } else if (v < 0.0f) {
                v = 0.0f;
                ++mends.negativeValues;
            }
        }
    }
    platform::MendFixedText(table.szEyepiece, mends.texts);
    platform::MendFixedText(table.szUnit, mends.texts);
    return mends;
}

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table) {
    platform::ByteWriter w;
    WriteObjectiveTable(w, table);
    return w.Take();
}

platform::Status ReadScaFile(const std::string& path, ObjectiveTable& out) {
    return platform::ReadOwnFile(platform::msg::OwnFile::kObjectives, path, kObjectiveTableSize + 1,
                                 [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
                                     return ParseSca(bytes, out, size);
                                 });
}

platform::Status WriteScaFile(const std::string& path, const ObjectiveTable& table) {
    return platform::WriteFileAtomic(path, SerializeSca(table));
}
