#pragma once
// The codec layer's one current image: a file is loaded (its header read and checked), asked
// for its size, depth and colour table, and decoded into the caller's buffer; and pictures are
// encoded to a file in the format its extension names.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"
#include "platform/codec/picture_formats.h"
#include "platform/input_file.h"
#include "platform/owned_array.h"

namespace platform {

class CodecSession {
  public:
    // Opens the file and checks its header; on failure there is no current image. The file stays
    // open until Destroy (or the next load) and is read where it lies when the pixels are
    // asked for: it is never held whole beside the picture.
    Status Load(const std::string& path);
    // The same for a file's bytes given in memory (a copy is kept).
    Status LoadBytes(std::span<const std::uint8_t> bytes);
    void Destroy();

    bool HasImage() const { return format_ != PictureFormat::kNone; }
    PictureFormat Format() const { return format_; }
    const ImageInfo& Info() const { return info_; }
    // Bytes past the picture's rows the decoder can work in when the buffer given to Pixels holds
    // them: with them it holds less beside the picture (the caller gives the room back after).
    std::size_t DecodeRoom() const { return room_; }

    // The first count (at most 256) entries of an 8-bit image's colour table.
    Status ColourTable(std::int32_t count, RgbQuad* table) const;
    // Decodes into dst: bottom-up rows of the image's stride; width and height must be the
    // image's, size at least stride x height (bytes past the rows may be used as scratch).
    Status Pixels(std::uint8_t* dst, std::size_t size, std::int32_t width, std::int32_t height);

    // Checks a picture about to be saved.
    Status Create(std::int32_t bits, std::int32_t width, std::int32_t height);
    // Encodes to the format the path's extension names and writes the file atomically.
    Status Save(const std::string& path, const EncodeInput& in) const;

  private:
    // Knows the format by the source's first bytes and checks its header.
    Status TakeSource(ByteSource& source);

    InputFile file_;                        // a loaded file, open
    ByteBuffer bytes_;                      // bytes loaded from memory
    std::unique_ptr<MemorySource> memory_;  // over bytes_
    ByteSource* source_ = nullptr;          // one of the two
    std::string path_;
    PictureFormat format_ = PictureFormat::kNone;
    ImageInfo info_;
    std::size_t room_ = 0;
};

}  // namespace platform
