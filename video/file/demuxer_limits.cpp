/*
 * Sets limits on an FFmpeg demuxer context and reads them back. Each whitelist setter frees the
 * old list before storing its own copy. The nested-open refusal replaces io_open, and LimitsOf
 * recognises it by comparing function pointers.
 */
#include "video/file/demuxer_limits.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

void AllowOnlyAviDemuxer(AVFormatContext* fmt) {
    av_freep(&fmt->format_whitelist);
    fmt->format_whitelist = av_strdup("avi");
}

void AllowOnlyFileProtocol(AVFormatContext* fmt) {
    av_freep(&fmt->protocol_whitelist);
    fmt->protocol_whitelist = av_strdup("file");
}

void RefuseNestedOpens(AVFormatContext* fmt) {
    fmt->io_open = RefuseNestedOpen;
}

DemuxerLimits LimitsOf(const AVFormatContext* fmt) {
    DemuxerLimits l;
    if (!fmt) return l;
    if (fmt->format_whitelist) l.formats = fmt->format_whitelist;
    if (fmt->protocol_whitelist) l.protocols = fmt->protocol_whitelist;
    l.nestedOpensRefused = fmt->io_open == RefuseNestedOpen;
    return l;
}
