/*
 * Translates FFmpeg error codes into the program's messages, silences FFmpeg logging below fatal,
 * and maps the full-range YUVJ pixel formats onto their ordinary twins with a separate range flag.
 */
#include "video/file/ffmpeg_util.h"

#include "platform/error_text.h"
#include "platform/messages.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

std::string AvErrorText(int code) {
    // FFmpeg's own texts are English: system errors take their Russian wording.
    if (code < 0 && code > -4096) return platform::ErrorReason(-code);
    switch (code) {
        case AVERROR_INVALIDDATA:
            return platform::msg::kBadFileData;
        case AVERROR_EOF:
            return platform::msg::kFileEndedEarly;
        case AVERROR_DECODER_NOT_FOUND:
        case AVERROR_DEMUXER_NOT_FOUND:
            return platform::msg::kFileFormatUnsupported;
        case AVERROR_ENCODER_NOT_FOUND:
        case AVERROR_MUXER_NOT_FOUND:
            return platform::msg::kWriteFormatUnsupported;
        case AVERROR_PATCHWELCOME:
            return platform::msg::kFormatFeatureUnsupported;
        default:
            // Any other code gets a generic library message that carries the number.
            return platform::msg::VideoLibraryError(code);
    }
}

void FfmpegQuietLogs() {
    av_log_set_level(AV_LOG_FATAL);
}

AVPixelFormat PlainFormat(AVPixelFormat f, bool& fullRange) {
    switch (f) {
        case AV_PIX_FMT_YUVJ420P:
            fullRange = true;
            // For example, YUVJ420P comes back as YUV420P with fullRange set; a caller must start
            // fullRange as false to learn anything from it.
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
