#include "picture/objective_table_file.h"

namespace {

// Columns of objectives the table has names for: 2x, 4x, 10x, 20x, 40x, 60x, 80x.
constexpr std::int32_t kObjectiveColumns = 7;

}  // namespace

void WriteObjectiveTable(platform::ByteWriter& out, const ObjectiveTable& table) {
    out.Chars(table.szEyepiece);
    out.Chars(table.szUnit);
    out.I32(table.nHundred);
    out.I32(table.nRows);
    out.I32(table.nColumns);
    out.Bytes(table.reserved276, sizeof table.reserved276);
    for (const ObjectiveRow& row : table.rows) {
        out.I32(row.w);
        out.I32(row.h);
        for (float v : row.fUnitsPerPixel) out.F32(v);
    }
}

platform::FileStatus ParseSca(std::span<const std::uint8_t> bytes, ObjectiveTable& out) {
    platform::FileStatus st;
    if (bytes.size() != static_cast<std::size_t>(kObjectiveTableSize)) {
        st.message = "file is " + std::to_string(bytes.size()) + " bytes, not 1972";
        return st;
    }
    ObjectiveTable t;
    platform::ByteReader in(bytes);
    in.Chars(t.szEyepiece);
    in.Chars(t.szUnit);
    t.nHundred = in.I32();
    t.nRows = in.I32();
    t.nColumns = in.I32();
    in.Bytes(t.reserved276, sizeof t.reserved276);
    for (ObjectiveRow& row : t.rows) {
        row.w = in.I32();
        row.h = in.I32();
        for (float& v : row.fUnitsPerPixel) v = in.F32();
    }
    if (!in.Ok() || in.Remaining() != 0) {
        st.message = "layout mismatch";
        return st;
    }
    if (t.nRows < 0 || t.nRows > kObjectiveRows) {
        st.message = "row count " + std::to_string(t.nRows) + " out of range 0..20";
        return st;
    }
    if (t.nColumns < 0 || t.nColumns > kObjectiveColumns) {
        st.message = "column count " + std::to_string(t.nColumns) + " out of range 0..7";
        return st;
    }
    out = t;
    st.ok = true;
    return st;
}

std::vector<std::uint8_t> SerializeSca(const ObjectiveTable& table) {
    platform::ByteWriter w;
    WriteObjectiveTable(w, table);
    return w.Take();
}

platform::FileStatus ReadScaFile(const std::string& path, ObjectiveTable& out) {
    std::vector<std::uint8_t> bytes;
    platform::FileStatus st = platform::ReadFileBytes(path, bytes, kObjectiveTableSize + 1);
    if (!st) return st;
    return ParseSca(bytes, out);
}

platform::FileStatus WriteScaFile(const std::string& path, const ObjectiveTable& table) {
    return platform::WriteFileAtomic(path, SerializeSca(table));
}
