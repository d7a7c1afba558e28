/*
 * Answers every format question by walking kFormats in order: signature detection, extension
 * lookup, encoder dispatch, and the messages and dialog filters built from the format names. The
 * table's order is therefore the order of names in every text. The three texts that take no
 * argument are built once, on first use, in function-local statics and returned by reference.
 * PictureOpenFilter depends on its title, so it is rebuilt on each call.
 */
#include "platform/codec/picture_formats.h"

#include "platform/codec/bmp_format.h"
#include "platform/codec/gif_codec.h"
#include "platform/codec/jpeg_codec.h"
#include "platform/codec/png_codec.h"
#include "platform/codec/tiff_codec.h"
#include "platform/messages.h"

namespace platform {

namespace {

// Every format's signature differs from the others' in its first byte, so the order of the rows
// is only the order they are listed in.
constexpr PictureFormatRow kFormats[] = {
    {PictureFormat::kBmp,
     "BMP",
     {"bmp", nullptr},
     HasBmpSignature,
     ReadBmpInfo,
     nullptr,
     DecodeBmp,
     EncodeBmp},
    {PictureFormat::kJpeg,
     "JPG",
     {"jpg", "jpeg"},
     HasJpegSignature,
     ReadJpegInfo,
     nullptr,
     DecodeJpeg,
     EncodeJpeg},
    {PictureFormat::kGif,
     "GIF",
     {"gif", nullptr},
     HasGifSignature,
     ReadGifInfo,
     nullptr,
     DecodeGif,
     nullptr},
    {PictureFormat::kTiff,
     "TIF",
     {"tif", "tiff"},
     HasTiffSignature,
     ReadTiffInfo,
     nullptr,
     DecodeTiff,
     EncodeTiff},
    {PictureFormat::kPng,
     "PNG",
     {"png", nullptr},
     HasPngSignature,
     ReadPngInfo,
     PngDecodeRoom,
     DecodePng,
     EncodePng},
};

// Only ASCII letters change; any other byte stays as it is.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Puts ", " between items and `last` before the final one: {"a", "b", "c"} with " или " gives "a,
// b или c". One item comes back alone; none gives an empty string.
std::string ListOf(const std::vector<std::string>& items, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : std::string_view(", ");
        text += items[i];
    }
    return text;
}

}  // namespace

std::span<const PictureFormatRow> PictureFormats() {
    // A view of the static table, valid for the program's whole run.
    return kFormats;
}

const PictureFormatRow* FindPictureFormat(PictureFormat format) {
    for (const PictureFormatRow& row : kFormats)
        if (row.format == format) return &row;
    return nullptr;
}

// Each test gets the head as given, however short, and the first row that accepts it wins.
PictureFormat DetectFormat(std::span<const std::uint8_t> head) {
    for (const PictureFormatRow& row : kFormats)
        if (row.hasSignature(head)) return row.format;
    return PictureFormat::kNone;
}

PictureFormat FormatFromExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot counts only after the last slash: "dir.v2/file" has no extension, and "a.PNG" yields
    // "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return PictureFormat::kNone;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = Lower(c);
    for (const PictureFormatRow& row : kFormats) {
        // Read-only rows are skipped, so a name ending ".gif" gives kNone, as do names whose
        // extension matches no row.
        if (!row.encode) continue;
        for (const char* known : row.extensions)
            if (known && ext == known) return row.format;
    }
    return PictureFormat::kNone;
}

Status EncodePicture(PictureFormat format, const EncodeInput& in, std::vector<std::uint8_t>& out) {
    const PictureFormatRow* row = FindPictureFormat(format);
    // Both kNone and a read-only format end here.
    if (!row || !row->encode) return CodecFail(CodecCode::kUnsupported, SaveNameText());
    return row->encode(in, out);
}

const std::string& UnknownFormatText() {
    // Built once; the language makes the first initialisation of a function-local static happen on
    // a single thread.
    static const std::string text = [] {
        std::vector<std::string> names;
        for (const PictureFormatRow& row : kFormats) names.emplace_back(row.name);
        return msg::UnknownFormat(ListOf(names, ", "));
    }();
    return text;
}

const std::string& SaveNameText() {
    static const std::string text = [] {
        std::vector<std::string> names;
        for (const PictureFormatRow& row : kFormats)
            if (row.encode) names.push_back(std::string(".") + row.extensions[0]);
        return msg::SaveNameMustEnd(ListOf(names, " или "));
    }();
    return text;
}

std::string PictureOpenFilter(std::string_view title) {
    std::string patterns;
    for (const PictureFormatRow& row : kFormats) {
        if (!patterns.empty()) patterns += ';';
        patterns += std::string("*.") + row.extensions[0];
    }
    // Description and pattern alternate, separated by '|', and the filter ends in "||". The
    // patterns here are "*.bmp;*.jpg;*.gif;*.tif;*.png".
    return std::string(title) + " (" + patterns + ")|" + patterns + "|All Files (*.*)|*.*||";
}

const std::string& PictureSaveFilter() {
    static const std::string text = [] {
        std::string filter;
        for (const PictureFormatRow& row : kFormats) {
            if (!row.encode) continue;
            const std::string pattern = std::string("*.") + row.extensions[0];
            // For example, "PNG Files (*.png)|*.png|".
            filter += std::string(row.name) + " Files (" + pattern + ")|" + pattern + "|";
        }
        return filter + "All Files (*.*)|*.*||";
    }();
    return text;
}

}  // namespace platform
