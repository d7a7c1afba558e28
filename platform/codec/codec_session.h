#pragma once
// The codec layer's one current image: a file is loaded (its header read and checked), asked
// for its size, depth and colour table, and decoded into the caller's buffer; and pictures are
// encoded to a file in the format its extension names.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/codec/codec_types.h"
#include "platform/codec/picture_formats.h"
#include "platform/owned_array.h"

namespace platform {

// Files larger than this are refused before they are read.
inline constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{2} << 30;

class CodecSession {
  public:
    // Reads the file and checks its header; on failure there is no current image. The file's
    // bytes are held until Destroy (or the next load).
    Status Load(const std::string& path);
    Status LoadBytes(std::span<const std::uint8_t> bytes);
    void Destroy();

    bool HasImage() const { return format_ != PictureFormat::kNone; }
    PictureFormat Format() const { return format_; }
    const ImageInfo& Info() const { return info_; }

    // The first count (at most 256) entries of an 8-bit image's colour table.
    Status ColourTable(std::int32_t count, RgbQuad* table) const;
    // Decodes into dst: bottom-up rows of the image's stride; width and height must be the
    // image's, size at least stride x height.
    Status Pixels(std::uint8_t* dst, std::size_t size, std::int32_t width,
                  std::int32_t height) const;

    // Checks a picture about to be saved.
    Status Create(std::int32_t bits, std::int32_t width, std::int32_t height);
    // Encodes to the format the path's extension names and writes the file atomically.
    Status Save(const std::string& path, const EncodeInput& in) const;

  private:
    // Takes the first `size` bytes of `bytes` as the file and checks its header.
    Status TakeFile(ByteBuffer bytes, std::size_t size);
    std::span<const std::uint8_t> File() const { return {file_.data(), fileSize_}; }

    ByteBuffer file_;  // read straight in, never zero-filled first
    std::size_t fileSize_ = 0;
    PictureFormat format_ = PictureFormat::kNone;
    ImageInfo info_;
};

}  // namespace platform
