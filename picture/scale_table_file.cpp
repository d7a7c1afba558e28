#include "picture/scale_table_file.h"

platform::FileStatus ParseScl(std::span<const std::uint8_t> bytes, std::vector<CScale0>& out) {
    platform::FileStatus st;
    platform::ByteReader in(bytes);
    const std::int32_t n = in.I32();
    if (!in.Ok()) {
        st.message = "file shorter than its 4-byte count";
        return st;
    }
    if (n < 0 || n > kSclMaxRows) {
        st.message = "row count " + std::to_string(n) + " out of range";
        return st;
    }
    if (in.Remaining() != std::size_t{kScale0Size} * static_cast<std::size_t>(n)) {
        st.message = "file size does not match its row count " + std::to_string(n);
        return st;
    }
    std::vector<CScale0> rows(static_cast<std::size_t>(n));
    for (CScale0& row : rows) {
        if (!ReadScale0(in, row)) {
            st.message = "short row";
            return st;
        }
    }
    out = std::move(rows);
    st.ok = true;
    return st;
}

std::vector<std::uint8_t> SerializeScl(std::span<const CScale0> rows) {
    platform::ByteWriter w;
    w.I32(static_cast<std::int32_t>(rows.size()));
    for (const CScale0& row : rows) WriteScale0(w, row);
    return w.Take();
}

platform::FileStatus ReadSclFile(const std::string& path, std::vector<CScale0>& out) {
    std::vector<std::uint8_t> bytes;
    platform::FileStatus st = platform::ReadFileBytes(path, bytes, kSclMaxFileSize + 1);
    if (!st) return st;
    return ParseScl(bytes, out);
}

platform::FileStatus WriteSclFile(const std::string& path, std::span<const CScale0> rows) {
    return platform::WriteFileAtomic(path, SerializeScl(rows));
}
