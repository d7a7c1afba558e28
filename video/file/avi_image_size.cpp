/*
 * Finds the biSizeImage field of the first video stream's format in the opening bytes of an AVI
 * file by walking its chunk headers, and overwrites those four bytes in place. SetAviImageSize
 * reads the head, asks ImageSizeOffset for the field's offset, then seeks to it in a stream opened
 * on the same path and writes the new value there.
 */
#include "video/file/avi_image_size.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/binio.h"
#include "platform/error_text.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace {

// The header lists come first; FFmpeg's, with the room it keeps for an OpenDML index, take a
// few kilobytes.
constexpr std::size_t kHeaderBytes = 256 * 1024;
constexpr std::size_t kBitmapImageSize = 20;  // biSizeImage within BITMAPINFOHEADER
constexpr std::uint32_t kBitmapHeaderBytes = 40;

// Where biSizeImage of the first video stream's format lies: walks RIFF "AVI " into its header
// list and each stream's list, up to the movie data.
std::optional<std::size_t> ImageSizeOffset(std::span<const std::uint8_t> head) {
    platform::ByteReader r(head);
    char id[4] = {}, form[4] = {};
    r.Chars(id);
    r.U32();
    r.Chars(form);
    if (!r.Ok() || std::memcmp(id, "RIFF", 4) != 0 || std::memcmp(form, "AVI ", 4) != 0)
        return std::nullopt;
    bool video = false;
    while (r.Remaining() >= 8) {
        const std::size_t at = r.Offset();
        r.Chars(id);
        const std::uint32_t size = r.U32();
        if (std::memcmp(id, "LIST", 4) == 0) {
            r.Chars(form);
            // The movie list holds frames, not headers, so nothing past it is searched.
            if (!r.Ok() || std::memcmp(form, "movi", 4) == 0) break;
            // Continuing leaves the reader just after the list's form, so the next chunk read is
            // the list's first child; any other list is skipped whole below.
            if (std::memcmp(form, "hdrl", 4) == 0 || std::memcmp(form, "strl", 4) == 0) continue;
        } else if (std::memcmp(id, "strh", 4) == 0) {
            char type[4] = {};
            // The flag holds until the next stream header, so only a strf that follows a vids strh
            // can match.
            video = r.Chars(type) && std::memcmp(type, "vids", 4) == 0;
        } else if (std::memcmp(id, "strf", 4) == 0 && video && size >= kBitmapHeaderBytes &&
                   at + 8 + kBitmapImageSize + 4 <= head.size()) {
            // Chunk start plus 8 header bytes plus 20: a strf at offset 200 gives 228.
            return at + 8 + kBitmapImageSize;
        }
        // Chunks are padded to an even size: a 41-byte chunk at 100 moves the walk on to 150.
        if (!r.Seek(at + 8 + size + (size & 1))) break;
    }
    return std::nullopt;
}

}  // namespace

platform::Status SetAviImageSize(const std::string& path, std::uint32_t imageSize) {
    std::vector<std::uint8_t> head;
    if (platform::Status read = platform::ReadFileBytes(path, head, kHeaderBytes); !read)
        return read;
    const std::optional<std::size_t> at = ImageSizeOffset(head);
    if (!at) return platform::Fail(platform::msg::kBadFileData);
    platform::ByteWriter field;
    field.U32(imageSize);
    int openError = 0;
    std::FILE* f = platform::OpenRegularFileStream(path, openError, true);
    if (!f) return platform::Fail(platform::ErrorReason(openError));
    const bool written = fseeko(f, static_cast<off_t>(*at), SEEK_SET) == 0 &&
                         std::fwrite(field.Data().data(), 1, field.Size(), f) == field.Size();
    // Taken before fclose, which may change errno.
    const int error = errno;
    if (std::fclose(f) != 0 || !written)
        return platform::Fail(written ? platform::msg::kWriteError : platform::ErrorReason(error));
    return {};
}
