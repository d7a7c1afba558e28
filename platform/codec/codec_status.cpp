/*
 * Turns a Status into the operator's message. BaseText maps each code to a fixed text.
 * CodecStatusText appends the status's own detail on a second line only when InOperatorsLanguage
 * finds a Cyrillic lead byte in it.
 */
#include "platform/codec/codec_status.h"

#include "platform/codec/picture_formats.h"
#include "platform/messages.h"

namespace platform {

namespace {

// kOk and kFailed give empty text, so a kFailed status shows only its own detail, if any. The
// trailing return covers a value outside the listed codes.
const char* BaseText(CodecCode code) {
    switch (code) {
        case CodecCode::kOk:
            return "";
        case CodecCode::kIncomplete:
            return msg::kPictureIncomplete;
        case CodecCode::kCannotOpen:
            return msg::kPictureFileUnreadable;
        case CodecCode::kUnknownFormat:
            return UnknownFormatText().c_str();
        case CodecCode::kCorrupt:
            return msg::kPictureCorrupt;
        case CodecCode::kUnsupported:
            return msg::kPictureKindUnsupported;
        case CodecCode::kTooLarge:
            return msg::kPictureTooLarge;
        case CodecCode::kNoMemory:
            return msg::kNoMemory;
        case CodecCode::kNoImage:
            return msg::kNoPicture;
        case CodecCode::kBadArgument:
            return msg::kBufferMismatch;
        case CodecCode::kWriteFailed:
            return msg::kCannotWriteFile;
        case CodecCode::kNoLibrary:
            return msg::kNoCodecLibrary;
        case CodecCode::kFailed:
            return "";
    }
    return "";
}

}  // namespace

bool InOperatorsLanguage(const std::string& detail) {
    // Cyrillic letters are U+0400..U+04FF: UTF-8 lead byte 0xD0..0xD3.
    for (unsigned char c : detail)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

std::string CodecStatusText(const Status& status) {
    std::string text = BaseText(status.code);
    if (InOperatorsLanguage(status.message)) {
        // With an empty base text (kOk or kFailed), the detail stands alone, with no leading
        // newline.
        if (!text.empty()) text += "\n";
        text += status.message;
    }
    return text;
}

}  // namespace platform
