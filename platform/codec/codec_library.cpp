#include "platform/codec/codec_library.h"

#include "platform/codec/codec_session.h"

namespace platform {

namespace {

CodecSession& Current() {
    static CodecSession session;
    return session;
}

CodecStatus InitImage0() {
    return CodecOk();
}

CodecStatus LoadJPG(const char* path) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    return Current().Load(path);
}

CodecStatus GetWidth0(std::int32_t& width) {
    width = Current().Info().width;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

CodecStatus GetHeight0(std::int32_t& height) {
    height = Current().Info().height;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

CodecStatus GetBit24(std::int32_t& bits) {
    bits = Current().Info().bits;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

CodecStatus GetColorTab(std::int32_t count, RgbQuad* table) {
    return Current().ColourTable(count, table);
}

CodecStatus GetBitsRGB(std::uint8_t* buffer, std::size_t bufferSize, std::int32_t width,
                       std::int32_t height) {
    return Current().Pixels(buffer, bufferSize, width, height);
}

CodecStatus DestroyImage() {
    Current().Destroy();
    return CodecOk();
}

CodecStatus CreateImage0(std::int32_t width, std::int32_t height) {
    return Current().Create(24, width, height);
}

CodecStatus CreateImage08(std::int32_t width, std::int32_t height) {
    return Current().Create(8, width, height);
}

CodecStatus SaveJPG24(const char* path, const std::uint8_t* pixels, std::size_t size,
                      std::int32_t width, std::int32_t height) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    EncodeInput in{pixels, size, width, height, 24, nullptr};
    return Current().Save(path, in);
}

CodecStatus SaveBMP8(const char* path, const std::uint8_t* pixels, std::size_t size,
                     std::int32_t width, std::int32_t height, const RgbQuad* palette) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    EncodeInput in{pixels, size, width, height, 8, palette};
    return Current().Save(path, in);
}

constexpr CodecLibrary kEntryPoints = {
    InitImage0, LoadJPG,      GetWidth0,    GetHeight0, GetBit24,      GetColorTab,
    GetBitsRGB, DestroyImage, CreateImage0, SaveJPG24,  CreateImage08, SaveBMP8,
};

}  // namespace

const CodecLibrary& CodecEntryPoints() {
    return kEntryPoints;
}

}  // namespace platform
