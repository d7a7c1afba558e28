#pragma once
// .rct files: an object list as a little-endian int32 count N followed by N records of 44 bytes
// in the layout of CObjRect, in list order. Nothing else: no signature, no version.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/obj_rect.h"
#include "picture/picture0.h"
#include "platform/binio.h"

constexpr std::size_t kRctMaxFileSize = 4 + std::size_t{kObjRectSize} * kMaxObjects;

// Parses the bytes of a .rct file. The count must lie in 0..kMaxObjects, the size must be
// exactly 4 + 44 x count, no box may have x2 < x1 or y2 < y1 and no area S1 or S2 may be
// negative; otherwise it fails with the operator's reason (Russian; `fileSize` is the whole
// file's size when only its start was read) and `out` is left as it was. A negative
// coincidence count q becomes 0, and a successful status's message then holds that note's item
// (ReadNotes). Marks, thresholds and the reserved words are taken as stored.
platform::Status ParseRct(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

// The bytes of a .rct file holding the records.
std::vector<std::uint8_t> SerializeRct(std::span<const CObjRect> records);

// Reads and parses the file. The message is the operator's whole text naming the file:
// msg::CannotOpenFile, msg::BadFile, or the note of what was mended (msg::FileMended).
platform::Status ReadRctFile(const std::string& path, std::vector<CObjRect>& out);

// Writes the records atomically (a failed write leaves any old file as it was).
platform::Status WriteRctFile(const std::string& path, std::span<const CObjRect> records);

// Whether the box lies inside the picture, as found and hand-placed objects do.
bool ObjectInsidePicture(const CObjRect& r, const CPicture0& pic);

// Reads the file and, only when it is sound, replaces the picture's list by its records, marks
// included, allocating the object block when missing. Objects outside the picture are dropped.
// The message is the operator's whole text naming the file, as ReadRctFile gives it, the
// dropped objects among the note's items. On failure the list is unchanged.
platform::Status LoadObjectListFile(const std::string& path, CPicture0& pic);
