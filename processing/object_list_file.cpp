#include "processing/object_list_file.h"

#include <algorithm>

#include "processing/object_list.h"

namespace {

void WriteObjRect(platform::ByteWriter& w, const CObjRect& r) {
    w.I32(r.x1);
    w.I32(r.x2);
    w.I32(r.y1);
    w.I32(r.y2);
    w.I32(r.S1);
    w.I32(r.S2);
    w.I32(r.bMarked);
    w.I32(r.q);
    w.I32(r.reserved32);
    w.I32(r.reserved36);
    w.I32(r.Lim);
}

void ReadObjRect(platform::ByteReader& in, CObjRect& r) {
    r.x1 = in.I32();
    r.x2 = in.I32();
    r.y1 = in.I32();
    r.y2 = in.I32();
    r.S1 = in.I32();
    r.S2 = in.I32();
    r.bMarked = in.I32();
    r.q = in.I32();
    r.reserved32 = in.I32();
    r.reserved36 = in.I32();
    r.Lim = in.I32();
}

platform::FileStatus Failure(std::string message) {
    platform::FileStatus s;
    s.message = std::move(message);
    return s;
}

}  // namespace

platform::FileStatus ParseRct(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out) {
    platform::ByteReader in(bytes);
    const std::int32_t count = in.I32();
    if (!in.Ok()) return Failure("the file is shorter than its 4-byte object count");
    if (count < 0 || count > kMaxObjects) {
        return Failure("object count " + std::to_string(count) + " is outside 0.." +
                       std::to_string(kMaxObjects));
    }
    const std::size_t expected = 4 + std::size_t{kObjRectSize} * static_cast<std::size_t>(count);
    if (bytes.size() != expected) {
        return Failure("the file holds " + std::to_string(bytes.size()) + " bytes; " +
                       std::to_string(count) + " objects need " + std::to_string(expected));
    }
    std::vector<CObjRect> records(static_cast<std::size_t>(count));
    for (CObjRect& r : records) ReadObjRect(in, r);
    if (!in.Ok()) return Failure("the object records are cut short");
    out = std::move(records);
    platform::FileStatus ok;
    ok.ok = true;
    return ok;
}

std::vector<std::uint8_t> SerializeRct(std::span<const CObjRect> records) {
    platform::ByteWriter w;
    w.I32(static_cast<std::int32_t>(records.size()));
    for (const CObjRect& r : records) WriteObjRect(w, r);
    return w.Take();
}

platform::FileStatus ReadRctFile(const std::string& path, std::vector<CObjRect>& out) {
    std::vector<std::uint8_t> bytes;
    // One byte past the largest sound file is enough to see that a file is too long.
    platform::FileStatus s = platform::ReadFileBytes(path, bytes, kRctMaxFileSize + 1);
    if (!s) return s;
    return ParseRct(bytes, out);
}

platform::FileStatus WriteRctFile(const std::string& path, std::span<const CObjRect> records) {
    if (records.size() > static_cast<std::size_t>(kMaxObjects)) {
        return Failure("more than " + std::to_string(kMaxObjects) + " objects");
    }
    return platform::WriteFileAtomic(path, SerializeRct(records));
}

platform::FileStatus LoadObjectListFile(const std::string& path, CPicture0& pic) {
    std::vector<CObjRect> records;
    platform::FileStatus s = ReadRctFile(path, records);
    if (!s) return s;
    if (!EnsureObjectBlock(pic) ||
        ObjectListCapacity(pic) < static_cast<std::int32_t>(records.size())) {
        return Failure("out of memory for the object list");
    }
    std::copy(records.begin(), records.end(), pic.pObjects.begin());
    pic.nObjects = static_cast<std::int32_t>(records.size());
    return s;
}
