/*
 * Helpers around FFmpeg: an error code as text, process-wide log silencing, and mapping the
 * full-range YUVJ pixel formats onto plain YUV.
 */
#include "video/ffmpeg_util.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

std::string AvErrorText(int code) {
    // The zeroed buffer keeps the result terminated.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void FfmpegQuietLogs() {
    av_log_set_level(AV_LOG_FATAL);
}

// fullRange is set only for the five YUVJ cases and otherwise left as passed, so callers must
// initialize it; YUVJ420P gives YUV420P with fullRange true.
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
