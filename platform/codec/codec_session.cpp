#include "platform/codec/codec_session.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/binio.h"
#include "platform/byte_source.h"
#include "platform/codec/bmp_format.h"
#include "platform/input_file.h"
#include "platform/messages.h"
#include "platform/parallel_tasks.h"

namespace platform {

namespace {
constexpr std::size_t kReadPiece = std::size_t{4} << 20;
constexpr std::size_t kThreadedReadBytes = std::size_t{8} << 20;
}  // namespace

Status CodecSession::Load(const std::string& path) {
    Destroy();
    InputFile in;
    const Status st = in.Open(path);
    if (!st) return CodecFail(CodecCode::kCannotOpen, st.message);
    if (in.Size() > kMaxPictureFileBytes) return CodecFail(CodecCode::kTooLarge, msg::kFileOver2Gb);
    const auto size = static_cast<std::size_t>(in.Size());
    ByteBuffer bytes;
    if (!bytes.AllocateForOverwrite(size)) return CodecFail(CodecCode::kNoMemory);
    // A large file is read in pieces on several threads, so the fresh pages' faults and the
    // copying are shared. A file that shrank meanwhile is taken as far as it goes (up to the
    // first piece that came short).
    const std::size_t piece =
        size >= kThreadedReadBytes ? kReadPiece : std::max<std::size_t>(size, 1);
    const std::size_t pieces = (size + piece - 1) / piece;
    std::vector<std::size_t> got(pieces, 0);
    const auto want = [&](std::size_t i) { return std::min(piece, size - i * piece); };
    const auto readPiece = [&](std::size_t i) {
        got[i] = in.ReadAt(i * piece, bytes.data() + i * piece, want(i));
        return true;
    };
    if (pieces > 1)
        RunTasks(pieces, readPiece);
    else if (pieces == 1)
        readPiece(0);
    std::size_t total = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        total += got[i];
        if (got[i] < want(i)) break;
    }
    if (in.ReadFailed())
        return CodecFail(CodecCode::kCannotOpen, msg::kCannotReadLower + (" " + path));
    return TakeFile(std::move(bytes), total);
}

Status CodecSession::LoadBytes(std::span<const std::uint8_t> bytes) {
    Destroy();
    ByteBuffer copy;
    if (!copy.AllocateForOverwrite(bytes.size())) return CodecFail(CodecCode::kNoMemory);
    if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    return TakeFile(std::move(copy), bytes.size());
}

Status CodecSession::TakeFile(ByteBuffer bytes, std::size_t size) {
    const std::span<const std::uint8_t> file(bytes.data(), size);
    const PictureFormatRow* row = FindPictureFormat(DetectFormat(file));
    if (!row) return CodecFail(CodecCode::kUnknownFormat);
    ImageInfo info;
    const Status st = row->readInfo(file, info);
    if (!st.Ok()) return st;
    file_ = std::move(bytes);
    fileSize_ = size;
    format_ = row->format;
    info_ = info;
    return CodecOk();
}

void CodecSession::Destroy() {
    file_.Reset();
    fileSize_ = 0;
    format_ = PictureFormat::kNone;
    info_ = ImageInfo{};
}

Status CodecSession::ColourTable(std::int32_t count, RgbQuad* table) const {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    if (!table || count < 0 || count > 256) return CodecFail(CodecCode::kBadArgument);
    if (info_.bits != 8) return CodecFail(CodecCode::kBadArgument, msg::kNoColourTable);
    std::copy(info_.palette, info_.palette + count, table);
    return CodecOk();
}

Status CodecSession::Pixels(std::uint8_t* dst, std::size_t size, std::int32_t width,
                            std::int32_t height) const {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    if (!dst || width != info_.width || height != info_.height ||
        size < static_cast<std::uint64_t>(info_.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument);
    Status st = FindPictureFormat(format_)->decode(File(), info_, dst, size);
    CheckColourIndexes(info_, dst, st);
    return st;
}

Status CodecSession::Create(std::int32_t bits, std::int32_t width, std::int32_t height) {
    if (bits != 8 && bits != 24) return CodecFail(CodecCode::kBadArgument);
    Status st = CheckImageSize(bits, width, height);
    if (st.code == CodecCode::kCorrupt) st.code = CodecCode::kBadArgument;
    return st;
}

Status CodecSession::Save(const std::string& path, const EncodeInput& in) const {
    const PictureFormat format = FormatFromExtension(path);
    std::vector<std::uint8_t> bytes;
    // BMP rows the caller holds as the file stores them go out from where they are.
    std::span<const std::uint8_t> rows;
    if (format == PictureFormat::kBmp) {
        if (Status st = EncodeBmpHeader(in, bytes); !st.Ok()) return st;
        if (BmpRowsAsStored(in))
            rows = {in.pixels, static_cast<std::size_t>(in.Stride() * in.height)};
    }
    if (rows.empty()) {
        if (Status st = EncodePicture(format, in, bytes); !st.Ok()) return st;
    }
    const std::span<const std::uint8_t> parts[] = {bytes, rows};
    const Status written = WriteFileAtomicParts(path, parts);
    if (!written) return CodecFail(CodecCode::kWriteFailed, written.message);
    return CodecOk();
}

}  // namespace platform
