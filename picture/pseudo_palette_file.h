#pragma once
// .col files: one PseudoPalette, exactly 2052 little-endian bytes: the count, 256 widths and
// 256 colours stored red, green, blue, 0.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/pseudo_palette.h"
#include "platform/binio.h"
#include "platform/record_layout.h"

// The file form: the count, the 256 widths, the 256 colours (red, green, blue, 0).
template <>
struct platform::RecordLayout<PseudoPalette> {
    static constexpr auto fields =
        std::tuple{&PseudoPalette::nIntervals, &PseudoPalette::nWidth, &PseudoPalette::clrInterval};
};
static_assert(platform::RecordSize<PseudoPalette>() == kPseudoPaletteFileSize);

// Parses the bytes of a .col file. The size must be exactly 2052 bytes, the count 1..256 and
// no width of an interval in use negative; otherwise it fails with the operator's reason
// (Russian; `fileSize` is the whole file's size when only its start was read) and `out` is left
// as it was. The fourth byte of a colour is reserved: one that is not 0 is made 0, and the
// message of the successful status then holds that note's item (ReadNotes). Widths and colours
// of the entries beyond the count are kept as the file holds them, and so are widths that reach
// past the bar (the operator's drag makes them too).
platform::Status ParseCol(std::span<const std::uint8_t> bytes, PseudoPalette& out,
                          std::optional<std::uint64_t> fileSize = std::nullopt);

std::vector<std::uint8_t> SerializeCol(const PseudoPalette& palette);

// Reads and parses the file (at most 2053 bytes are read). The message is the operator's whole
// text naming the file: msg::CannotOpenFile, msg::BadFile, or the note of what was mended
// (msg::FileMended).
platform::Status ReadColFile(const std::string& path, PseudoPalette& out);

// Writes the palette atomically (a failed write leaves any old file as it was).
platform::Status WriteColFile(const std::string& path, const PseudoPalette& palette);
