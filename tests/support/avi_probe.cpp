/*
 * Reads the whole file into memory and walks its RIFF chunks recursively, filling one AviProbe as
 * it meets avih, strh, strf and idx1. Reads past the end give 0 or an empty fourcc instead of
 * failing, and ok turns true only once an idx1 chunk has been walked.
 */
#include "support/avi_probe.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // A field running past the buffer reads as 0.
    if (at + 4 > b.size()) return 0;
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string Fourcc(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 4 <= b.size() ? std::string(reinterpret_cast<const char*>(&b[at]), 4) : "";
}

// Walks the chunks in [begin, end), descending into lists.
void Walk(const std::vector<std::uint8_t>& b, std::size_t begin, std::size_t end, AviProbe& p,
          bool& videoStream) {
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::string id = Fourcc(b, at);
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t data = at + 8;
        // A chunk claiming more bytes than its range ends this level's walk, keeping what was
        // found; a RIFF whose size exceeds the file leaves the probe empty.
        if (data + size > end) break;
        if (id == "LIST" || id == "RIFF") {
            // Data starts with the 4-byte list type, skipped here.
            Walk(b, data + 4, data + size, p, videoStream);
        } else if (id == "avih") {
            p.totalFrames = U32(b, data + 16);
        } else if (id == "strh") {
            p.streams.push_back(Fourcc(b, data));
            // Remembers whether the latest strh was video, so only the strf that follows it fills
            // the bitmap fields.
            videoStream = p.streams.back() == "vids";
            if (videoStream) {
                p.handler = Fourcc(b, data + 4);
                p.scale = U32(b, data + 20);
                p.rate = U32(b, data + 24);
                p.length = U32(b, data + 32);
            }
        } else if (id == "strf" && videoStream) {
            p.width = static_cast<std::int32_t>(U32(b, data + 4));
            p.height = static_cast<std::int32_t>(U32(b, data + 8));
            p.bitCount = data + 16 <= b.size() ? b[data + 14] | b[data + 15] << 8 : 0;
            p.compression = U32(b, data + 16);
            p.sizeImage = U32(b, data + 20);
        } else if (id == "idx1") {
            // Entries are 16 bytes: id, flags, offset, size; flag 0x10 marks a key frame, recorded
            // by its place among the 00d entries, so a key third entry adds 2.
            for (std::size_t e = data; e + 16 <= data + size; e += 16)
                if (Fourcc(b, e).rfind("00d", 0) == 0) {
                    if (U32(b, e + 4) & 0x10) p.keyFrames.push_back(p.indexedFrames);
                    p.sizes.push_back(U32(b, e + 12));
                    ++p.indexedFrames;
                }
            p.ok = true;
        }
        // Odd sizes are padded to even: size 5 puts the next chunk at data + 6.
        at = data + size + (size & 1);
    }
}

}  // namespace

AviProbe ProbeAvi(const std::string& path) {
    AviProbe p;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
    if (b.size() < 12 || Fourcc(b, 0) != "RIFF" || Fourcc(b, 8) != "AVI ") return p;
    bool video = false;
    // The walk starts at 0, so the outer RIFF passes through Walk like any list.
    Walk(b, 0, b.size(), p, video);
    return p;
}
