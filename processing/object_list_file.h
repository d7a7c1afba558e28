#pragma once
// .rct files: an object list as a little-endian int32 count N followed by N records of 44 bytes
// in the layout of CObjRect, in list order. Nothing else: no signature, no version.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/obj_rect.h"
#include "picture/picture0.h"
#include "platform/binio.h"

constexpr std::size_t kRctMaxFileSize = 4 + std::size_t{kObjRectSize} * kMaxObjects;

// Parses the bytes of a .rct file. The count must lie in 0..kMaxObjects and the size must be
// exactly 4 + 44 x count; otherwise it fails and `out` is left as it was.
platform::FileStatus ParseRct(std::span<const std::uint8_t> bytes, std::vector<CObjRect>& out);

// The bytes of a .rct file holding the records.
std::vector<std::uint8_t> SerializeRct(std::span<const CObjRect> records);

platform::FileStatus ReadRctFile(const std::string& path, std::vector<CObjRect>& out);

// Writes the records atomically (a failed write leaves any old file as it was).
platform::FileStatus WriteRctFile(const std::string& path, std::span<const CObjRect> records);

// Reads the file and, only when it is sound, replaces the picture's list by its records, marks
// included, allocating the object block when missing. On failure the list is unchanged.
platform::FileStatus LoadObjectListFile(const std::string& path, CPicture0& pic);
