#pragma once
// The picture formats the codec layer knows, one row each: how a file of the format is known by
// its first bytes, the names it goes by, its decoder and its encoder. Detection, the extension
// lookup, the unknown-format message and both file dialogs' filters are made from this list, so
// a format is added by adding its row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

enum class PictureFormat { kNone, kBmp, kJpeg, kPng, kTiff, kGif };

struct PictureFormatRow {
    PictureFormat format;
    const char* name;  // as the operator reads it in messages and filters: "JPG"
    // Lower case, without the dot; the first is the one the dialogs offer. Unused ones are null.
    std::array<const char*, 2> extensions;
    bool (*hasSignature)(std::span<const std::uint8_t> head);
    // Reads and checks the header, before anything is allocated. The file is read where it
    // lies, a piece at a time, never held whole.
    Status (*readInfo)(ByteSource& file, ImageInfo& info);
    // Bytes past the picture's rows the decoder can work in when the caller's buffer holds
    // them, so that less is held beside the picture; null for a format that needs none.
    std::size_t (*decodeRoom)(ByteSource& file, const ImageInfo& info);
    // Bottom-up rows into dst (dstSize bytes: the rows and any room past them); the caller
    // checks the colour indexes of 8-bit pictures.
    Status (*decode)(ByteSource& file, const ImageInfo& info, std::uint8_t* dst,
                     std::size_t dstSize);
    // Null for a format the program only reads.
    Status (*encode)(const EncodeInput& in, std::vector<std::uint8_t>& out);
};

// Every format, in the order the operator sees them listed.
std::span<const PictureFormatRow> PictureFormats();
// The row of a format; null for kNone.
const PictureFormatRow* FindPictureFormat(PictureFormat format);

// By the file's first bytes.
PictureFormat DetectFormat(std::span<const std::uint8_t> head);
// The format a picture saved under this name is written in, by its extension (any case); kNone
// for a name whose extension is no writable format's.
PictureFormat FormatFromExtension(const std::string& path);

// Encodes to memory in the given format; a format without an encoder is refused with
// SaveNameText().
Status EncodePicture(PictureFormat format, const EncodeInput& in, std::vector<std::uint8_t>& out);

// "Неизвестный формат файла (поддерживаются BMP, JPG, ...)".
const std::string& UnknownFormatText();
// "имя файла должно оканчиваться на .bmp, .jpg, ... или .png": the writable formats.
const std::string& SaveNameText();
// The open dialog's filter: every format under one title, then all files.
std::string PictureOpenFilter(std::string_view title);
// The save dialog's filter: one entry for each writable format, then all files.
const std::string& PictureSaveFilter();

}  // namespace platform
