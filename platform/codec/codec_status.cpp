#include "platform/codec/codec_status.h"

#include "platform/codec/picture_formats.h"

namespace platform {

namespace {

const char* BaseText(CodecCode code) {
    switch (code) {
        case CodecCode::kOk:
            return "";
        case CodecCode::kIncomplete:
            return "Файл изображения неполон или повреждён: недостающая часть изображения "
                   "заполнена";
        case CodecCode::kCannotOpen:
            return "Файл не найден или не читается";
        case CodecCode::kUnknownFormat:
            return UnknownFormatText().c_str();
        case CodecCode::kCorrupt:
            return "Файл изображения повреждён";
        case CodecCode::kUnsupported:
            return "Этот вид изображения не поддерживается";
        case CodecCode::kTooLarge:
            return "Изображение слишком велико: допускается не более 30000 x 30000 точек и "
                   "1 Гбайт данных";
        case CodecCode::kNoMemory:
            return "Не хватает памяти";
        case CodecCode::kNoImage:
            return "Нет загруженного изображения";
        case CodecCode::kBadArgument:
            return "Размеры буфера не совпадают с изображением";
        case CodecCode::kWriteFailed:
            return "Не удается записать файл";
        case CodecCode::kNoLibrary:
            return "Библиотека (Image.dll) не загружена";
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
        if (!text.empty()) text += "\n";
        text += status.message;
    }
    return text;
}

}  // namespace platform
