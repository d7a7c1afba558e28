#pragma once
// What a decoder reports about a picture and what an encoder is given. Pixels are always in the
// DIB layout: bottom-up rows of DibStride(bits, width) bytes, 8-bit palette indexes or 24-bit
// blue, green, red.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codec/codec_status.h"
#include "platform/dib.h"

namespace platform {

struct ImageInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;            // 8 or 24: what the decoder delivers
    RgbQuad palette[256] = {};        // 8 bits: entries beyond the file's own table are zero
    std::int32_t paletteEntries = 0;  // entries the file gave (grey sources: 256)

    std::int64_t Stride() const { return DibStride(bits, width); }
    std::int64_t PixelBytes() const { return Stride() * height; }
};

struct EncodeInput {
    const std::uint8_t* pixels = nullptr;
    std::size_t size = 0;  // bytes the caller holds at pixels
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;             // 8 or 24
    const RgbQuad* palette = nullptr;  // 256 entries for 8 bits

    std::int64_t Stride() const { return DibStride(bits, width); }
};

// True when the size is positive and within the picture caps.
bool ImageSizeAllowed(std::int64_t bits, std::int64_t width, std::int64_t height);
// Refuses sizes that are not positive or exceed the picture caps, before anything is allocated.
Status CheckImageSize(std::int64_t bits, std::int64_t width, std::int64_t height);

// Pictures of at most this many bytes are decoded whatever their file holds (a damaged one is
// filled): refusing them saves nothing.
inline constexpr std::int64_t kSmallPictureBytes = std::int64_t{1} << 20;

// Refuses a picture whose header claims more than its file can hold, before anything is
// allocated: `have` is the bytes of picture data the file holds, `need` the fewest bytes such a
// picture takes in its format (by the format's own limits). Small pictures pass.
Status CheckClaimAgainstFile(const ImageInfo& info, std::uint64_t have, std::uint64_t need);
// The same test without the message (for code that runs under setjmp).
bool ClaimFitsFile(const ImageInfo& info, std::uint64_t have, std::uint64_t need);

// Pixels of an 8-bit picture that name a colour past the file's own table are damage: they
// show the table's zero entries (black), and a usable status becomes kIncomplete saying how
// many there are. rows are the decoded picture (bottom-up, the picture's stride).
void CheckColourIndexes(const ImageInfo& info, const std::uint8_t* rows, Status& status);

// A decode whose header step left something out or made it up (a GIF frame off its screen, a
// table of grey for a file without one, strips past those a TIFF picture has) is damaged as well:
// a usable status becomes kIncomplete with the reason, after any reason of the layer's own.
void MarkDamaged(const std::string& why, Status& status);

// Checks an encoder's input: depth, size caps, buffer size and the palette of an 8-bit image.
Status CheckEncodeInput(const EncodeInput& in);

// True when the table is the grey ramp (entry i = i, i, i).
bool IsGreyRamp(const RgbQuad* palette);
void FillGreyRamp(RgbQuad* palette);

}  // namespace platform
