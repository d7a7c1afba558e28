#include "video/file/ffmpeg_util.h"

#include "platform/error_text.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

std::string AvErrorText(int code) {
    // FFmpeg's own texts are English: system errors take their Russian wording.
    if (code < 0 && code > -4096) return platform::ErrorReason(-code);
    switch (code) {
        case AVERROR_INVALIDDATA:
            return "неверные данные в файле";
        case AVERROR_EOF:
            return "файл закончился раньше времени";
        case AVERROR_DECODER_NOT_FOUND:
        case AVERROR_DEMUXER_NOT_FOUND:
            return "формат файла не поддерживается";
        case AVERROR_ENCODER_NOT_FOUND:
        case AVERROR_MUXER_NOT_FOUND:
            return "формат записи не поддерживается";
        case AVERROR_PATCHWELCOME:
            return "возможность формата не поддерживается";
        default:
            return "ошибка видеобиблиотеки (код " + std::to_string(code) + ")";
    }
}

void FfmpegQuietLogs() {
    av_log_set_level(AV_LOG_FATAL);
}

AVPixelFormat PlainFormat(AVPixelFormat f, bool& fullRange) {
    switch (f) {
        case AV_PIX_FMT_YUVJ420P:
            fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            fullRange = true;
            return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P:
            fullRange = true;
            return AV_PIX_FMT_YUV411P;
        default:
            return f;
    }
}
