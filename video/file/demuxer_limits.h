#pragma once
// What a demuxer the video reader opens may reach. The reader hands it a file's bytes through
// its own I/O and forces the AVI demuxer on bytes that start as an AVI file; these limits are
// the lines behind that, each of its own: whatever a file holds, no other demuxer reads it, no
// network is reached and no other file is opened.
// Plain C++ on FFmpeg.

#include <string>

struct AVFormatContext;

// Only the AVI demuxer may read: another one (chosen by probing, or nested in a demuxer) is
// refused before it reads anything.
void AllowOnlyAviDemuxer(AVFormatContext* fmt);
// Only local files for any protocol a demuxer opens through FFmpeg: no network.
void AllowOnlyFileProtocol(AVFormatContext* fmt);
// Every open a demuxer attempts of its own (a playlist's entries, a concat list's files) fails.
void RefuseNestedOpens(AVFormatContext* fmt);

// The limits a demuxer context really holds, read back from it: its demuxer and protocol lists
// (empty when none is set) and whether its opener is the one that refuses every open.
struct DemuxerLimits {
    std::string formats;
    std::string protocols;
    bool nestedOpensRefused = false;
};
DemuxerLimits LimitsOf(const AVFormatContext* fmt);
