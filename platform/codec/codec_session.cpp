/*
 * Keeps the codec layer's one current image. Load and LoadBytes first call Destroy, then
 * TakeSource detects the format from the source's first bytes and reads the header; source_,
 * format_, info_ and room_ are set only when every check passes. Pixels later decodes through that
 * same source_, so the open file or the memory copy must stay alive until Destroy or the next
 * load. Create only checks a size. Save picks an encoder by the path's extension and writes every
 * part through one atomic write.
 */
#include "platform/codec/codec_session.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/binio.h"
#include "platform/codec/bmp_format.h"
#include "platform/messages.h"

namespace platform {

// Destroy runs first, so a failed open leaves no current image. path_ is set before TakeSource so
// that its read-failure message can name the file.
Status CodecSession::Load(const std::string& path) {
    Destroy();
    const Status st = file_.Open(path);
    if (!st) return CodecFail(CodecCode::kCannotOpen, st.message);
    path_ = path;
    return TakeSource(file_);
}

Status CodecSession::LoadBytes(std::span<const std::uint8_t> bytes) {
    Destroy();
    ByteBuffer copy;
    if (!copy.AllocateForOverwrite(bytes.size())) return CodecFail(CodecCode::kNoMemory);
    if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    bytes_ = std::move(copy);
    // The source spans the kept copy bytes_, not the caller's span, so the caller's buffer may go
    // away once this returns.
    memory_ =
        std::make_unique<MemorySource>(std::span<const std::uint8_t>(bytes_.data(), bytes.size()));
    return TakeSource(*memory_);
}

Status CodecSession::TakeSource(ByteSource& source) {
    // The buffer is zero-filled, but only the got bytes actually read are passed to DetectFormat.
    std::uint8_t head[16] = {};
    const std::size_t got = source.ReadAt(0, head, sizeof head);
    const PictureFormatRow* row = FindPictureFormat(DetectFormat({head, got}));
    Status st = row ? CodecOk() : CodecFail(CodecCode::kUnknownFormat);
    ImageInfo info;
    if (st.Ok()) st = row->readInfo(source, info);
    // A system read failure overrides whatever status the header reader gave, so an unreadable
    // file reports kCannotOpen rather than looking corrupt.
    if (source.ReadFailed())
        st = CodecFail(CodecCode::kCannotOpen, msg::kCannotReadLower + (" " + path_));
    if (!st.Ok()) {
        // On any failure the file is closed and the copy freed, so no half-set state remains.
        Destroy();
        return st;
    }
    // These fields are set only after all checks pass. format_ leaving kNone is what makes
    // HasImage true.
    source_ = &source;
    format_ = row->format;
    info_ = info;
    // Formats without a decodeRoom hook get no scratch room.
    room_ = row->decodeRoom ? row->decodeRoom(source, info) : 0;
    return CodecOk();
}

void CodecSession::Destroy() {
    source_ = nullptr;
    file_.Close();
    memory_.reset();
    bytes_.Reset();
    path_.clear();
    format_ = PictureFormat::kNone;
    info_ = ImageInfo{};
    room_ = 0;
}

Status CodecSession::ColourTable(std::int32_t count, RgbQuad* table) const {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    // count may be 0 to 256; exactly the first count entries are copied.
    if (!table || count < 0 || count > 256) return CodecFail(CodecCode::kBadArgument);
    if (info_.bits != 8) return CodecFail(CodecCode::kBadArgument, msg::kNoColourTable);
    std::copy(info_.palette, info_.palette + count, table);
    return CodecOk();
}

Status CodecSession::Pixels(std::uint8_t* dst, std::size_t size, std::int32_t width,
                            std::int32_t height) {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    // Width and height must equal the loaded header's. Bytes past PixelBytes may be used by the
    // decoder as scratch.
    if (!dst || width != info_.width || height != info_.height ||
        size < static_cast<std::uint64_t>(info_.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument);
    // The lookup cannot miss here: format_ came from a row that TakeSource found.
    Status st = FindPictureFormat(format_)->decode(*source_, info_, dst, size);
    // A file the system could not read is no damaged picture.
    if (source_->ReadFailed())
        return CodecFail(CodecCode::kCannotOpen, msg::kCannotReadLower + (" " + path_));
    // This can only lower a usable status to kIncomplete; it never changes a failure.
    CheckColourIndexes(info_, dst, st);
    return st;
}

Status CodecSession::Create(std::int32_t bits, std::int32_t width, std::int32_t height) {
    if (bits != 8 && bits != 24) return CodecFail(CodecCode::kBadArgument);
    Status st = CheckImageSize(bits, width, height);
    // CheckImageSize reports a non-positive size as kCorrupt, a file's fault. Here the caller gave
    // the size, so it becomes kBadArgument; kTooLarge passes unchanged.
    if (st.code == CodecCode::kCorrupt) st.code = CodecCode::kBadArgument;
    return st;
}

Status CodecSession::Save(const std::string& path, const EncodeInput& in) const {
    const PictureFormat format = FormatFromExtension(path);
    std::vector<std::uint8_t> bytes;
    // BMP rows the caller holds as the file stores them go out from where they are.
    std::span<const std::uint8_t> rows;
    // For BMP the header always goes into bytes. If the caller's rows already match the stored
    // layout, they are written straight from in.pixels with no copy.
    if (format == PictureFormat::kBmp) {
        if (Status st = EncodeBmpHeader(in, bytes); !st.Ok()) return st;
        if (BmpRowsAsStored(in))
            rows = {in.pixels, static_cast<std::size_t>(in.Stride() * in.height)};
    }
    // When rows stays empty (any non-BMP format, or BMP rows needing conversion), EncodePicture
    // produces the bytes.
    if (rows.empty()) {
        if (Status st = EncodePicture(format, in, bytes); !st.Ok()) return st;
    }
    const std::span<const std::uint8_t> parts[] = {bytes, rows};
    const Status written = WriteFileAtomicParts(path, parts);
    if (!written) return CodecFail(CodecCode::kWriteFailed, written.message);
    return CodecOk();
}

}  // namespace platform
