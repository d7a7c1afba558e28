/*
 * Gives the codec as a table of plain functions that all work on one CodecSession, made on first
 * use and shared by every call. A load or create therefore sets the picture that the following
 * size, colour-table, room and pixel calls and the save act on, until it is destroyed. Each getter
 * fills its output from the session's info even when no picture is held, and then reports
 * kNoImage.
 */
#include "platform/codec/codec_library.h"

#include "platform/codec/codec_session.h"

namespace platform {

namespace {

// A function-local static: built on the first call and kept to the end of the program.
CodecSession& Current() {
    static CodecSession session;
    return session;
}

// Nothing to set up; Current builds the session on first use.
Status InitImage0() {
    return CodecOk();
}

Status LoadJPG(const char* path) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    return Current().Load(path);
}

Status GetWidth0(std::int32_t& width) {
    width = Current().Info().width;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

Status GetHeight0(std::int32_t& height) {
    height = Current().Info().height;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

Status GetBit24(std::int32_t& bits) {
    bits = Current().Info().bits;
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

Status GetColorTab(std::int32_t count, RgbQuad* table) {
    return Current().ColourTable(count, table);
}

Status GetDecodeRoom(std::size_t& bytes) {
    bytes = Current().DecodeRoom();
    return Current().HasImage() ? CodecOk() : CodecFail(CodecCode::kNoImage);
}

Status GetBitsRGB(std::uint8_t* buffer, std::size_t bufferSize, std::int32_t width,
                  std::int32_t height) {
    return Current().Pixels(buffer, bufferSize, width, height);
}

Status DestroyImage() {
    Current().Destroy();
    return CodecOk();
}

Status CreateImage0(std::int32_t width, std::int32_t height) {
    return Current().Create(24, width, height);
}

Status CreateImage08(std::int32_t width, std::int32_t height) {
    return Current().Create(8, width, height);
}

Status SaveJPG24(const char* path, const std::uint8_t* pixels, std::size_t size, std::int32_t width,
                 std::int32_t height) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    // The 24-bit save carries no palette; the 8-bit save below passes the caller's table.
    EncodeInput in{pixels, size, width, height, 24, nullptr};
    return Current().Save(path, in);
}

Status SaveBMP8(const char* path, const std::uint8_t* pixels, std::size_t size, std::int32_t width,
                std::int32_t height, const RgbQuad* palette) {
    if (!path) return CodecFail(CodecCode::kBadArgument);
    EncodeInput in{pixels, size, width, height, 8, palette};
    return Current().Save(path, in);
}

// Aggregate initialisation is positional, so this order has to match the order of CodecLibrary's
// members.
constexpr CodecLibrary kEntryPoints = {
    InitImage0, LoadJPG,      GetWidth0,    GetHeight0, GetBit24,      GetColorTab, GetDecodeRoom,
    GetBitsRGB, DestroyImage, CreateImage0, SaveJPG24,  CreateImage08, SaveBMP8,
};

}  // namespace

const CodecLibrary& CodecEntryPoints() {
    return kEntryPoints;
}

}  // namespace platform
