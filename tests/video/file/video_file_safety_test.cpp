// Files that would lead FFmpeg to other files or to the network. Through the program's own road
// (the engine, the player, bytes in memory) every such file is refused and no second file is ever
// opened, watched by the kernel (inotify). The demuxer each of those roads opens holds every
// defence, read back from it. Then each defence behind the reader's own I/O is pinned apart, by an
// open that only it stops: the list of demuxers, the list of protocols and the refusal of nested
// opens, each given alone to a demuxer that follows what a file names.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "picture/global_state.h"
#include "support/avi_maker.h"
#include "video/file/demuxer_limits.h"
#include "video/file/ffmpeg_util.h"
#include "video/file/video_engine.h"
#include "video/file/video_playback.h"
#include "video/file/video_reader.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using testing_support::TempDir;
using testing_video::FileIn;

// Counts the opens of one file from the moment it is made, as the kernel reports them.
class OpenWatch {
  public:
    explicit OpenWatch(const std::string& path)
        : fd_(inotify_init1(IN_NONBLOCK)), watch_(inotify_add_watch(fd_, path.c_str(), IN_OPEN)) {}
    ~OpenWatch() { close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    int Opens() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->mask & IN_OPEN) ++opens_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return opens_;
    }

  private:
    int fd_;
    int watch_;
    int opens_ = 0;
};

// A TCP port on this machine that tells whether anything connected to it.
class Listener {
  public:
    Listener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), size) == 0 && listen(fd_, 4) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Port() const { return port_; }
    bool Connected() const {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

  private:
    int fd_;
    int port_ = 0;
};

std::string WriteText(const TempDir& dir, const char* name, const std::string& text) {
    const std::string path = FileIn(dir, name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string MakeTarget(const TempDir& dir) {
    const std::string target = FileIn(dir, "target.avi");
    testing_video::AviSpec spec;
    spec.encoder = "mjpeg";
    spec.frames = 4;
    EXPECT_TRUE(testing_video::MakeTestAvi(target, spec));
    return target;
}

// Through the program's road: the engine (a file and the same bytes in memory) and the player.
TEST(VideoFileSafety, FilesThatNameOthersAreRefusedAndNothingElseIsOpened) {
    TempDir dir;
    const std::string target = MakeTarget(dir);
    Listener network;
    ASSERT_GT(network.Port(), 0);
    const std::string tcp = "tcp://127.0.0.1:" + std::to_string(network.Port());
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"hls.avi",
         "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + target + "\n#EXT-X-ENDLIST\n"},
        {"concat.avi", "ffconcat version 1.0\nfile '" + target + "'\nfile '" + tcp + "'\n"},
        {"sdp.avi",
         "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\n"
         "m=video " +
             std::to_string(network.Port()) + " RTP/AVP 26\n"},
        {"url.avi", "file:" + target + "\n"},
        // An AVI file's own header before a playlist: read as AVI, it holds no video.
        {"riff_hls.avi", std::string("RIFF\x40\0\0\0AVI LIST", 16) + "#EXTM3U\n" + target},
        {"riff_concat.avi",
         std::string("RIFF\x40\0\0\0AVI ", 12) + "ffconcat version 1.0\nfile '" + target + "'\n"},
    };
    OpenWatch watch(target);
    ASSERT_TRUE(watch.Watching());
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = WriteText(dir, f.name, f.text);
        auto g = std::make_unique<CGlobalState>();
        ASSERT_EQ(InitVideoEngine(*g), 1);
        std::int32_t seconds = -1, frames = -1;
        platform::Status opened;
        EXPECT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoFailed);
        EXPECT_EQ(frames, -1);
        EXPECT_FALSE(opened.message.empty());
        // What does not start as an AVI file is never handed to FFmpeg.
        if (f.text.rfind("RIFF", 0) != 0) {
            EXPECT_EQ(opened.message, "Файл не является файлом AVI");
        }
        VideoPlayback p;
        const platform::Status st = p.Open(path);
        EXPECT_FALSE(st);
        EXPECT_FALSE(st.message.empty());
        std::vector<std::uint8_t> bytes(f.text.begin(), f.text.end());
        EXPECT_EQ(OpenVideoBytes(*g, bytes, "avi", seconds, frames, opened), kVideoFailed);
    }
    // A name that reads as a URL or a list of files is only ever a file name.
    for (const std::string& name : {"concat:" + target + "|" + target, "file:" + target, tcp}) {
        SCOPED_TRACE(name);
        auto g = std::make_unique<CGlobalState>();
        ASSERT_EQ(InitVideoEngine(*g), 1);
        std::int32_t seconds = -1, frames = -1;
        platform::Status opened;
        EXPECT_EQ(OpenVideoFile(*g, name, seconds, frames, opened), kVideoFailed);
        EXPECT_EQ(opened.message, "файл или папка не найдены");
    }
    EXPECT_EQ(watch.Opens(), 0);
    EXPECT_FALSE(network.Connected());
    // The watch sees an open when there is one.
    EXPECT_FALSE(testing_support::ReadBytes(target).empty());
    EXPECT_EQ(watch.Opens(), 1);
}

TEST(VideoFileSafety, NothingAndLessThanAHeaderAreNoAviFile) {
    TempDir dir;
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}}) {
        auto g = std::make_unique<CGlobalState>();
        ASSERT_EQ(InitVideoEngine(*g), 1);
        std::int32_t seconds = -1, frames = -1;
        platform::Status opened;
        EXPECT_EQ(OpenVideoBytes(*g, bytes, "avi", seconds, frames, opened), kVideoFailed);
        EXPECT_EQ(opened.message, "Файл не является файлом AVI");
        const std::string path = FileIn(dir, "short.avi");
        testing_support::WriteBytes(path, bytes);
        EXPECT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoFailed);
        EXPECT_EQ(opened.message, "Файл не является файлом AVI");
    }
}

// The demuxer a reader really reads through, on every road that opens one, holds the three
// defences: a file that opens is read only by the AVI demuxer, over local files, opening nothing.
TEST(VideoFileSafety, EveryReadersDemuxerHoldsEveryDefence) {
    TempDir dir;
    const std::string target = MakeTarget(dir);
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    VideoPlayback player;
    const struct {
        const char* name;
        std::function<const VideoReader*()> open;
    } roads[] = {
        {"engine, file",
         [&]() -> const VideoReader* {
             std::int32_t seconds = -1, frames = -1;
             platform::Status opened;
             EXPECT_EQ(OpenVideoFile(*g, target, seconds, frames, opened), kVideoOk);
             return OpenVideoReader(*g);
         }},
        {"engine, bytes",
         [&]() -> const VideoReader* {
             std::int32_t seconds = -1, frames = -1;
             platform::Status opened;
             EXPECT_EQ(OpenVideoBytes(*g, testing_support::ReadBytes(target), "avi", seconds,
                                      frames, opened),
                       kVideoOk);
             return OpenVideoReader(*g);
         }},
        {"player",
         [&]() -> const VideoReader* {
             EXPECT_TRUE(player.Open(target));
             return player.Reader();
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const VideoReader* reader = road.open();
        ASSERT_NE(reader, nullptr);
        const DemuxerLimits held = reader->DemuxerLimitsHeld();
        EXPECT_EQ(held.formats, "avi");
        EXPECT_EQ(held.protocols, "file");
        EXPECT_TRUE(held.nestedOpensRefused);
    }
}

// ---- each defence alone ----

// A demuxer opened on text through an I/O of the test's own, as the reader opens one: the
// named demuxer (or, with none, the one probing finds), the options given, one limit (or none,
// to show what the limit stops) and a name for the text (the reader gives none).
struct Attempt {
    int result = 0;
    bool opened = false;
};
Attempt OpenWith(const std::string& text, const char* demuxer, const char* options,
                 const std::function<void(AVFormatContext*)>& limit, const char* url = nullptr) {
    struct Bytes {
        std::string text;
        std::size_t pos = 0;
    } bytes{text};
    FfmpegQuietLogs();
    AVFormatContext* fmt = avformat_alloc_context();
    auto* buffer = static_cast<unsigned char*>(av_malloc(4096));
    AVIOContext* io = avio_alloc_context(
        buffer, 4096, 0, &bytes,
        [](void* opaque, std::uint8_t* buf, int size) {
            auto* b = static_cast<Bytes*>(opaque);
            const std::size_t n = std::min<std::size_t>(b->text.size() - b->pos, size);
            std::memcpy(buf, b->text.data() + b->pos, n);
            b->pos += n;
            return n == 0 ? AVERROR_EOF : static_cast<int>(n);
        },
        nullptr, nullptr);
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (limit) limit(fmt);
    AVDictionary* dict = nullptr;
    av_dict_parse_string(&dict, options, "=", ":", 0);
    Attempt a;
    a.result =
        avformat_open_input(&fmt, url, demuxer ? av_find_input_format(demuxer) : nullptr, &dict);
    a.opened = a.result >= 0;
    av_dict_free(&dict);
    avformat_close_input(&fmt);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return a;
}

// The demuxers FFmpeg has for files that name others are refused before they read a line.
TEST(VideoFileSafety, TheDemuxerListRefusesEveryDemuxerButAvi) {
    TempDir dir;
    const std::string target = MakeTarget(dir);
    OpenWatch watch(target);
    ASSERT_TRUE(watch.Watching());
    // A concat list that a concat demuxer, found by probing, would follow to the target.
    const std::string list = "ffconcat version 1.0\nfile '" + target + "'\n";
    const Attempt refused = OpenWith(list, nullptr, "safe=0", AllowOnlyAviDemuxer);
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(refused.result, AVERROR(EINVAL));
    EXPECT_EQ(watch.Opens(), 0);
    // Without it the concat demuxer would open the target.
    EXPECT_TRUE(OpenWith(list, nullptr, "safe=0", nullptr).opened);
    EXPECT_GE(watch.Opens(), 1);
    // The list lets the AVI demuxer read an AVI file.
    const std::vector<std::uint8_t> avi = testing_support::ReadBytes(target);
    EXPECT_TRUE(
        OpenWith(std::string(avi.begin(), avi.end()), nullptr, "", AllowOnlyAviDemuxer).opened);
}

// A demuxer that opens what a file names reaches no network.
TEST(VideoFileSafety, TheProtocolListReachesNoNetwork) {
    Listener network;
    ASSERT_GT(network.Port(), 0);
    const std::string list =
        "ffconcat version 1.0\nfile 'tcp://127.0.0.1:" + std::to_string(network.Port()) +
        "?timeout=300000'\n";
    const Attempt refused = OpenWith(list, "concat", "safe=0", AllowOnlyFileProtocol);
    EXPECT_FALSE(refused.opened);
    EXPECT_FALSE(network.Connected());
    // Without it the concat demuxer would connect.
    OpenWith(list, "concat", "safe=0", nullptr);
    EXPECT_TRUE(network.Connected());
}

// A demuxer that opens what a file names through the context's opener (a playlist's segments)
// opens nothing. (The concat demuxer opens its files through a context of its own: the
// demuxer list and the protocol list stop it.)
TEST(VideoFileSafety, NestedOpensAreRefused) {
    TempDir dir;
    const std::string target = MakeTarget(dir);
    OpenWatch watch(target);
    ASSERT_TRUE(watch.Watching());
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + target + "\n#EXT-X-ENDLIST\n";
    const Attempt refused = OpenWith(playlist, "hls", "", RefuseNestedOpens, "list.m3u8");
    EXPECT_FALSE(refused.opened);
    // Read back, the refusal is seen where it is set and only there.
    {
        AVFormatContext* fmt = avformat_alloc_context();
        ASSERT_NE(fmt, nullptr);
        EXPECT_FALSE(LimitsOf(fmt).nestedOpensRefused);
        RefuseNestedOpens(fmt);
        EXPECT_TRUE(LimitsOf(fmt).nestedOpensRefused);
        avformat_free_context(fmt);
    }
    EXPECT_EQ(watch.Opens(), 0);
    // Without it the playlist's segment would be opened.
    EXPECT_TRUE(OpenWith(playlist, "hls", "", nullptr, "list.m3u8").opened);
    EXPECT_GE(watch.Opens(), 1);
}

}  // namespace
