#include "picture/scale_table_file.h"

#include <cmath>

#include "platform/messages.h"

bool UsableScaleRow(const CScale0& row) {
    return row.nPixels >= 1 && std::isfinite(row.fValue);
}

platform::Status ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out,
                          std::optional<std::uint64_t> fileSize) {
    platform::ByteReader in(bytes);
    const std::int32_t n = in.I32();
    if (!in.Ok()) return platform::Fail(platform::msg::ShorterThan(4));
    if (n < 0 || n > kSclMaxRows)
        return platform::Fail(
            platform::msg::OutOfRange(platform::msg::kRowCount, n, 0, kSclMaxRows));
    const std::size_t need = 4 + std::size_t{kScale0Size} * static_cast<std::size_t>(n);
    if (bytes.size() != need)
        return platform::Fail(
            platform::msg::BytesNeeded(platform::msg::ForRows(n), static_cast<std::int64_t>(need),
                                       static_cast<std::int64_t>(fileSize.value_or(bytes.size()))));
    std::vector<CScale0> rows(static_cast<std::size_t>(n));
    for (CScale0& row : rows) platform::ReadRecord(in, row);
    const auto dropped = std::erase_if(rows, [](const CScale0& r) { return !UsableScaleRow(r); });
    int mended = 0;
    for (CScale0& row : rows) mended += MendScaleRow(row) ? 1 : 0;
    out = std::move(rows);
    platform::Status st;
    std::vector<std::string> notes;
    if (dropped > 0) notes.push_back(platform::msg::ScaleRowsDropped(dropped));
    if (mended > 0) notes.push_back(platform::msg::ScaleRowsMended(mended));
    for (const std::string& note : notes) st.message += (st.message.empty() ? "" : "\n") + note;
    return st;
}

bool MendScaleRow(CScale0& row) {
    bool changed = false;
    for (std::int32_t* v : {&row.w, &row.h, &row.nObjective}) {
        if (*v < 0) {
            *v = 0;
            changed = true;
        }
    }
    char& last = row.szUnit[sizeof row.szUnit - 1];
    if (last != 0) {
        last = 0;
        changed = true;
    }
    return changed;
}

std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows) {
    platform::ByteWriter w;
    w.I32(static_cast<std::int32_t>(rows.size()));
    for (const CScale0& row : rows) WriteScale0(w, row);
    return w.Take();
}

platform::Status ReadSclFile(const std::string& path, std::vector<CScale0>& out) {
    std::vector<std::uint8_t> bytes;
    platform::Status st = platform::ReadFileBytes(path, bytes, kSclMaxFileSize + 1);
    if (!st) return platform::Fail(platform::msg::kCannotOpen);
    st = ParseScl(bytes, out, st.fileSize);
    if (!st) st.message = platform::msg::BadScaleFile(st.message);
    return st;
}

platform::Status WriteSclFile(const std::string& path, std::span<const CScale0> rows) {
    return platform::WriteFileAtomic(path, SerializeScl(rows));
}
