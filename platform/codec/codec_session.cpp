#include "platform/codec/codec_session.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "platform/binio.h"
#include "platform/byte_source.h"
#include "platform/codec/bmp_format.h"
#include "platform/codec/gif_codec.h"
#include "platform/codec/jpeg_codec.h"
#include "platform/codec/png_codec.h"
#include "platform/codec/tiff_codec.h"
#include "platform/input_file.h"

namespace platform {

PictureFormat DetectFormat(std::span<const std::uint8_t> head) {
    if (HasBmpSignature(head)) return PictureFormat::kBmp;
    if (HasJpegSignature(head)) return PictureFormat::kJpeg;
    if (HasPngSignature(head)) return PictureFormat::kPng;
    if (HasTiffSignature(head)) return PictureFormat::kTiff;
    if (HasGifSignature(head)) return PictureFormat::kGif;
    return PictureFormat::kNone;
}

PictureFormat FormatFromExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return PictureFormat::kNone;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "bmp") return PictureFormat::kBmp;
    if (ext == "jpg" || ext == "jpeg") return PictureFormat::kJpeg;
    if (ext == "tif" || ext == "tiff") return PictureFormat::kTiff;
    if (ext == "png") return PictureFormat::kPng;
    return PictureFormat::kNone;
}

CodecStatus CodecSession::Load(const std::string& path) {
    Destroy();
    InputFile in;
    const FileStatus st = in.Open(path);
    if (!st) return CodecFail(CodecCode::kCannotOpen, st.message);
    if (in.Size() > kMaxPictureFileBytes)
        return CodecFail(CodecCode::kTooLarge, "файл больше 2 Гбайт");
    const auto size = static_cast<std::size_t>(in.Size());
    ByteBuffer bytes;
    if (!bytes.AllocateForOverwrite(size)) return CodecFail(CodecCode::kNoMemory);
    // A file that shrank meanwhile is taken as far as it goes.
    const std::size_t got = in.ReadAt(0, bytes.data(), size);
    if (in.ReadFailed()) return CodecFail(CodecCode::kCannotOpen, "не удается прочитать " + path);
    return TakeFile(std::move(bytes), got);
}

CodecStatus CodecSession::LoadBytes(std::span<const std::uint8_t> bytes) {
    Destroy();
    ByteBuffer copy;
    if (!copy.AllocateForOverwrite(bytes.size())) return CodecFail(CodecCode::kNoMemory);
    if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
    return TakeFile(std::move(copy), bytes.size());
}

CodecStatus CodecSession::TakeFile(ByteBuffer bytes, std::size_t size) {
    const std::span<const std::uint8_t> file(bytes.data(), size);
    ImageInfo info;
    BmpInfo bmp;
    CodecStatus st;
    const PictureFormat format = DetectFormat(file);
    switch (format) {
        case PictureFormat::kBmp: {
            MemorySource src(file);
            st = ReadBmpInfo(src, bmp);
            info = bmp.image;
            break;
        }
        case PictureFormat::kJpeg:
            st = ReadJpegInfo(file, info);
            break;
        case PictureFormat::kPng:
            st = ReadPngInfo(file, info);
            break;
        case PictureFormat::kTiff:
            st = ReadTiffInfo(file, info);
            break;
        case PictureFormat::kGif:
            st = ReadGifInfo(file, info);
            break;
        case PictureFormat::kNone:
            return CodecFail(CodecCode::kUnknownFormat);
    }
    if (!st.Ok()) return st;
    file_ = std::move(bytes);
    fileSize_ = size;
    format_ = format;
    info_ = info;
    bmp_ = bmp;
    return CodecOk();
}

void CodecSession::Destroy() {
    file_.Reset();
    fileSize_ = 0;
    format_ = PictureFormat::kNone;
    info_ = ImageInfo{};
    bmp_ = BmpInfo{};
}

CodecStatus CodecSession::ColourTable(std::int32_t count, RgbQuad* table) const {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    if (!table || count < 0 || count > 256) return CodecFail(CodecCode::kBadArgument);
    if (info_.bits != 8) return CodecFail(CodecCode::kBadArgument, "нет таблицы цветов");
    std::copy(info_.palette, info_.palette + count, table);
    return CodecOk();
}

CodecStatus CodecSession::Pixels(std::uint8_t* dst, std::size_t size, std::int32_t width,
                                 std::int32_t height) const {
    if (!HasImage()) return CodecFail(CodecCode::kNoImage);
    if (!dst || width != info_.width || height != info_.height ||
        size < static_cast<std::uint64_t>(info_.PixelBytes()))
        return CodecFail(CodecCode::kBadArgument);
    const std::span<const std::uint8_t> file = File();
    CodecStatus st = CodecFail(CodecCode::kNoImage);
    switch (format_) {
        case PictureFormat::kBmp: {
            MemorySource src(file);
            return ReadBmpPixels(src, bmp_, dst, size);  // checks its colour indexes itself
        }
        case PictureFormat::kJpeg:
            st = DecodeJpeg(file, info_, dst, size);
            break;
        case PictureFormat::kPng:
            st = DecodePng(file, info_, dst, size);
            break;
        case PictureFormat::kTiff:
            st = DecodeTiff(file, info_, dst, size);
            break;
        case PictureFormat::kGif:
            st = DecodeGif(file, info_, dst, size);
            break;
        case PictureFormat::kNone:
            break;
    }
    CheckColourIndexes(info_, dst, st);
    return st;
}

CodecStatus CodecSession::Create(std::int32_t bits, std::int32_t width, std::int32_t height) {
    if (bits != 8 && bits != 24) return CodecFail(CodecCode::kBadArgument);
    CodecStatus st = CheckImageSize(bits, width, height);
    if (st.code == CodecCode::kCorrupt) st.code = CodecCode::kBadArgument;
    return st;
}

CodecStatus EncodePicture(PictureFormat format, const EncodeInput& in,
                          std::vector<std::uint8_t>& out) {
    switch (format) {
        case PictureFormat::kBmp:
            return EncodeBmp(in, out);
        case PictureFormat::kJpeg:
            return EncodeJpeg(in, out);
        case PictureFormat::kPng:
            return EncodePng(in, out);
        case PictureFormat::kTiff:
            return EncodeTiff(in, out);
        default:
            break;
    }
    return CodecFail(CodecCode::kUnsupported,
                     "имя файла должно оканчиваться на .bmp, .jpg, .tif или .png");
}

CodecStatus CodecSession::Save(const std::string& path, const EncodeInput& in) const {
    const PictureFormat format = FormatFromExtension(path);
    std::vector<std::uint8_t> bytes;
    // BMP rows the caller holds as the file stores them go out from where they are.
    std::span<const std::uint8_t> rows;
    if (format == PictureFormat::kBmp) {
        if (CodecStatus st = EncodeBmpHeader(in, bytes); !st.Ok()) return st;
        if (BmpRowsAsStored(in))
            rows = {in.pixels, static_cast<std::size_t>(in.Stride() * in.height)};
    }
    if (rows.empty()) {
        if (CodecStatus st = EncodePicture(format, in, bytes); !st.Ok()) return st;
    }
    const std::span<const std::uint8_t> parts[] = {bytes, rows};
    const FileStatus written = WriteFileAtomicParts(path, parts);
    if (!written) return CodecFail(CodecCode::kWriteFailed, written.message);
    return CodecOk();
}

}  // namespace platform
