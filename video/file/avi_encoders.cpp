#include "video/file/avi_encoders.h"

#include <cstring>
#include <map>
#include <utility>

#include "video/file/ffmpeg_util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Encoders left out although they qualify: closing them can hang.
bool Avoided(const char* name) {
    return std::strcmp(name, "libsvtav1") == 0;
}

// Encoders that open at any width but write wrong frames (or none) unless the width is a
// multiple of this: found by encoding flat pictures of odd and even widths and decoding them.
int WidthStep(const char* name) {
    static const std::pair<const char*, int> steps[] = {
        {"cljr", 4}, {"svq1", 4}, {"speedhq", 8}, {"rpza", 2}};
    for (const auto& [n, step] : steps)
        if (std::strcmp(name, n) == 0) return step;
    return 1;
}

bool OpensAt(const AVCodec* codec, std::int32_t width, std::int32_t height) {
    if (width % WidthStep(codec->name) != 0) return false;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return false;
    c->width = width;
    c->height = height;
    c->time_base = AVRational{1, 15};
    c->framerate = AVRational{15, 1};
    c->gop_size = 1;
    c->max_b_frames = 0;
    c->pix_fmt = codec->pix_fmts ? avcodec_find_best_pix_fmt_of_list(codec->pix_fmts,
                                                                     AV_PIX_FMT_BGR24, 0, nullptr)
                                 : AV_PIX_FMT_YUV420P;
    if (c->pix_fmt == AV_PIX_FMT_YUVJ420P || c->pix_fmt == AV_PIX_FMT_YUVJ422P ||
        c->pix_fmt == AV_PIX_FMT_YUVJ444P)
        c->color_range = AVCOL_RANGE_JPEG;
    const bool ok = avcodec_open2(c, codec, nullptr) >= 0;
    avcodec_free_context(&c);
    return ok;
}

}  // namespace

std::vector<AviEncoder> ListAviEncoders(std::int32_t width, std::int32_t height) {
    static std::map<std::pair<std::int32_t, std::int32_t>, std::vector<AviEncoder>> known;
    const auto key = std::make_pair(width, height);
    if (auto it = known.find(key); it != known.end()) return it->second;

    FfmpegQuietLogs();
    std::vector<AviEncoder> list{{"", "Без сжатия (полные кадры)"}};
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    void* state = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&state)) {
        if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO) continue;
        if (codec->id == AV_CODEC_ID_RAWVIDEO || Avoided(codec->name)) continue;
        if (codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE)) continue;
        // Encoders of graphics hardware want its frames and device (and some leak when they
        // cannot have them).
        if (avcodec_get_hw_config(codec, 0)) continue;
        if (!avi || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        if (!OpensAt(codec, width, height)) continue;
        list.push_back({codec->name, codec->long_name ? codec->long_name : codec->name});
    }
    known.emplace(key, list);
    return list;
}
