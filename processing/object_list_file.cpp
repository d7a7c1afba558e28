#include "processing/object_list_file.h"

#include <algorithm>
#include <optional>

#include "platform/messages.h"
#include "processing/object_list.h"

platform::Status ParseRct(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out,
                          std::optional<std::uint64_t> fileSize) {
    platform::ByteReader in(bytes);
    const std::int32_t count = in.I32();
    if (!in.Ok()) return platform::Fail(platform::msg::ShorterThan(4));
    if (count < 0 || count > kMaxObjects) {
        return platform::Fail(
            platform::msg::OutOfRange(platform::msg::kObjectCount, count, 0, kMaxObjects));
    }
    const std::size_t expected = 4 + std::size_t{kObjRectSize} * static_cast<std::size_t>(count);
    if (bytes.size() != expected) {
        return platform::Fail(platform::msg::BytesNeeded(
            platform::msg::ForObjects(count), static_cast<std::int64_t>(expected),
            static_cast<std::int64_t>(fileSize.value_or(bytes.size()))));
    }
    std::vector<CObjRect> records(static_cast<std::size_t>(count));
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
    }
    out = std::move(records);
    platform::Status ok;
    return ok;
}

std::vector<std::uint8_t> SerializeRct(std::span<const CObjRect> records) {
    platform::ByteWriter w;
    w.I32(static_cast<std::int32_t>(records.size()));
    for (const CObjRect& r : records) platform::WriteRecord(w, r);
    return w.Take();
}

platform::Status ReadRctFile(const std::string& path, std::vector<CObjRect>& out) {
    std::vector<std::uint8_t> bytes;
    // One byte past the largest sound file is enough to see that a file is too long.
    platform::Status s = platform::ReadFileBytes(path, bytes, kRctMaxFileSize + 1);
    if (!s) return platform::Fail(platform::msg::kCannotOpen);
    s = ParseRct(bytes, out, s.fileSize);
    if (!s) s.message = platform::msg::BadObjectFile(s.message);
    return s;
}

platform::Status WriteRctFile(const std::string& path, std::span<const CObjRect> records) {
    if (records.size() > static_cast<std::size_t>(kMaxObjects)) {
        return platform::Fail(platform::msg::MoreObjectsThan(kMaxObjects));
    }
    return platform::WriteFileAtomic(path, SerializeRct(records));
}

bool ObjectInsidePicture(const CObjRect& r, const CPicture0& pic) {
    return r.x1 >= 0 && r.y1 >= 0 && r.x2 < pic.nWidth && r.y2 < pic.nHeight;
}

platform::Status LoadObjectListFile(const std::string& path, CPicture0& pic) {
    std::vector<CObjRect> records;
    platform::Status s = ReadRctFile(path, records);
    if (!s) return s;
    // Objects lie inside their picture; a list from a larger picture keeps those that fit here.
    const auto outside =
        std::erase_if(records, [&](const CObjRect& r) { return !ObjectInsidePicture(r, pic); });
    if (!EnsureObjectBlock(pic) ||
        ObjectListCapacity(pic) < static_cast<std::int32_t>(records.size())) {
        return platform::Fail(platform::msg::kNoMemory);
    }
    std::copy(records.begin(), records.end(), pic.pObjects.begin());
    pic.nObjects = static_cast<std::int32_t>(records.size());
    if (outside > 0) s.message = platform::msg::ObjectsOutsideSkipped(outside);
    return s;
}
