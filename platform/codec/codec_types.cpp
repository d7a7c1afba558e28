/*
 * Holds shared checks for decoders and encoders: size caps before allocation, a header's claim
 * against the bytes its file holds, colour indexes past a short table, and encoder input.
 * MarkDamaged is the one place a usable status is lowered to kIncomplete; CheckColourIndexes
 * reaches it after a decode.
 */
#include "platform/codec/codec_types.h"

#include <string>

#include "platform/messages.h"
#include "platform/picture_limits.h"

namespace platform {

bool ImageSizeAllowed(std::int64_t bits, std::int64_t width, std::int64_t height) {
    return PictureSizeAllowed(bits, width, height);
}

Status CheckImageSize(std::int64_t bits, std::int64_t width, std::int64_t height) {
    // Sizes here come from file headers, so a zero or negative one counts as corruption. Callers
    // passing their own sizes remap it to kBadArgument.
    if (width <= 0 || height <= 0)
        return CodecFail(CodecCode::kCorrupt, msg::PictureSizeIs(width, height));
    if (!PictureSizeAllowed(bits, width, height))
        return CodecFail(CodecCode::kTooLarge, msg::PictureDimensions(width, height, bits));
    return CodecOk();
}

bool ClaimFitsFile(const ImageInfo& info, std::uint64_t have, std::uint64_t need) {
    // Example: 8-bit 1024 x 1024 has stride 1024, so 1048576 bytes, exactly kSmallPictureBytes,
    // and passes whatever have is. At 1025 rows, have must reach need.
    return info.PixelBytes() <= kSmallPictureBytes || have >= need;
}

Status CheckClaimAgainstFile(const ImageInfo& info, std::uint64_t have, std::uint64_t need) {
    if (ClaimFitsFile(info, have, need)) return CodecOk();
    return CodecFail(CodecCode::kCorrupt,
                     msg::ClaimDoesNotFit(info.width, info.height, static_cast<std::int64_t>(have),
                                          static_cast<std::int64_t>(need)));
}

void CheckColourIndexes(const ImageInfo& info, const std::uint8_t* rows, Status& status) {
    // An unusable status is skipped, as is any non-8-bit image. So is an empty table or a full
    // 256-entry one.
    if (!status.Usable() || info.bits != 8 || info.paletteEntries <= 0 ||
        info.paletteEntries >= 256)
        return;
    const std::int64_t stride = info.Stride();
    std::uint64_t past = 0;
    for (std::int32_t y = 0; y < info.height; ++y) {
        const std::uint8_t* row = rows + y * stride;
        // Only width pixels per row are tested, never padding. Example: with 16 entries, any index
        // from 16 to 255 adds one.
        for (std::int32_t x = 0; x < info.width; ++x) past += row[x] >= info.paletteEntries;
    }
    if (past == 0) return;
    MarkDamaged(msg::ColourIndexesPastTable(static_cast<std::int64_t>(past), info.paletteEntries),
                status);
}

void MarkDamaged(const std::string& why, Status& status) {
    if (!status.Usable()) return;
    // A library's English reason would not be shown; the layer's own is kept.
    if (!InOperatorsLanguage(status.message)) status.message.clear();
    status.code = CodecCode::kIncomplete;
    // Example: a Russian detail A and a reason B give "A\nB"; an English detail and B give just
    // "B".
    status.message = status.message.empty() ? why : status.message + "\n" + why;
}

Status CheckEncodeInput(const EncodeInput& in) {
    if (in.bits != 8 && in.bits != 24)
        return CodecFail(CodecCode::kBadArgument, msg::BitsPerPixelIs(in.bits));
    Status st = CheckImageSize(in.bits, in.width, in.height);
    // The same remap as in CodecSession::Create: a non-positive size given by the caller is a bad
    // argument, not a corrupt file.
    if (!st.Ok()) return st.code == CodecCode::kCorrupt ? CodecFail(CodecCode::kBadArgument) : st;
    if (!in.pixels || in.size < static_cast<std::uint64_t>(in.Stride() * in.height))
        return CodecFail(CodecCode::kBadArgument, msg::kPixelBufferTooSmall);
    if (in.bits == 8 && !in.palette) return CodecFail(CodecCode::kBadArgument, msg::kNoColourTable);
    return CodecOk();
}

bool IsGreyRamp(const RgbQuad* palette) {
    for (int i = 0; i < 256; ++i) {
        const RgbQuad& q = palette[i];
        // rgbReserved is not compared, so a ramp with non-zero reserved bytes still counts as
        // grey.
        if (q.rgbBlue != i || q.rgbGreen != i || q.rgbRed != i) return false;
    }
    return true;
}

void FillGreyRamp(RgbQuad* palette) {
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[i] = RgbQuad{v, v, v, 0};
    }
}

}  // namespace platform
