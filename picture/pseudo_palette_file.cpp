/*
 * Reads and writes .col palettes. ParseCol checks the size, count and widths on a local copy and
 * writes `out` only at the end. SerializeCol clears the top byte of each colour and lays out the
 * record, and the file routines wrap these two with a capped read and an atomic write.
 */
#include "picture/pseudo_palette_file.h"

#include "platform/messages.h"
#include "platform/read_notes.h"

platform::Status ParseCol(std::span<const std::uint8_t> bytes, PseudoPalette& out,
                          std::optional<std::uint64_t> fileSize) {
    // Both the bytes read and the reported file size must equal 2052, so a longer file that was
    // only partly read is refused with its real size.
    const std::uint64_t size = fileSize.value_or(bytes.size());
    if (bytes.size() != static_cast<std::size_t>(kPseudoPaletteFileSize) ||
        size != static_cast<std::uint64_t>(kPseudoPaletteFileSize))
        return platform::Fail(
            platform::msg::FileSizeMustBe(static_cast<std::int64_t>(size), kPseudoPaletteFileSize));
    PseudoPalette p;
    platform::ByteReader in(bytes);
    platform::ReadRecord(in, p);
    if (!PaletteCountUsable(p))
        return platform::Fail(platform::msg::OutOfRange(platform::msg::kIntervalCount, p.nIntervals,
                                                        1, kPseudoMaxIntervals));
    // Only the widths of intervals in use are checked.
    for (std::int32_t i = 0; i < p.nIntervals; ++i)
        if (p.nWidth[i] < 0)
            return platform::Fail(platform::msg::NegativeIntervalWidth(i, p.nWidth[i]));
    int colours = 0;
    // All 256 colours are scanned, unused entries included. For example, 0x01FF0000 becomes
    // 0x00FF0000, and each changed colour adds to the note's count.
    for (platform::ColorRef& c : p.clrInterval) {
        if (c >> 24) {
            c &= 0x00FFFFFFu;
            ++colours;
        }
    }
    out = p;
    platform::ReadNotes notes;
    notes.Add(platform::msg::kColourTopBytesZeroed, colours);
    return platform::Noted(notes);
}

std::vector<std::uint8_t> SerializeCol(const PseudoPalette& palette) {
    // Colours go out as red, green, blue and a reserved 0, whatever the top byte in memory.
    PseudoPalette stored = palette;
    for (platform::ColorRef& c : stored.clrInterval) c &= 0x00FFFFFFu;
    platform::ByteWriter w;
    platform::WriteRecord(w, stored);
    return w.Take();
}

platform::Status ReadColFile(const std::string& path, PseudoPalette& out) {
    // The limit is one byte past the record size, so a longer file reaches ParseCol as too long
    // instead of as an exact match.
    return platform::ReadOwnFile(platform::msg::OwnFile::kPalette, path, kPseudoPaletteFileSize + 1,
                                 [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
                                     return ParseCol(bytes, out, size);
                                 });
}

platform::Status WriteColFile(const std::string& path, const PseudoPalette& palette) {
    return platform::WriteFileAtomic(path, SerializeCol(palette));
}
