#pragma once
// Small AVI files for the reader, player and frame tests: written with FFmpeg apart from the
// program (MakeTestAvi) or through the program's own writer (WriteProgramAvi). Frame k is
// colour-coded: the top quarter of the picture is red (a marker that shows the row order), the
// rest eight vertical stripes, stripe b white when bit b of k is set and black otherwise.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "support/test_support.h"

namespace testing_video {

struct AviSpec {
    std::string encoder = "rawvideo";  // FFmpeg encoder name
    int width = 64;
    int height = 48;
    int frames = 30;
    int fps = 25;
    int gop = 12;
    int bFrames = 0;
    bool finalise = true;  // false: no trailer (an interrupted recording)
    // The encoder's pixel format by FFmpeg's name ("yuvj422p"); empty: the maker's choice.
    std::string pixFmt;
    // Slots that get no picture: written as empty chunks, as capture programs keep the timing.
    std::vector<int> dropped;
    bool audioFirst = false;  // a PCM audio stream before the video stream
    bool cutAtIndex = false;  // the file ends where its index starts (a recording cut short)
};

bool MakeTestAvi(const std::string& path, const AviSpec& spec);
// Cuts a file where its last "idx1" chunk starts, as a recording that stopped before its index.
bool CutAtIndex(const std::string& path);

// The picture of frame k as top-down BGR24 rows of width * 3 bytes.
std::vector<std::uint8_t> FramePicture(int k, int width, int height);
// The frame index a bottom-up 24-bit picture shows, or -1 when its marker is not on top.
int ReadFrameCode(const std::uint8_t* rows, std::int64_t stride, int width, int height);

// Frame k as a 24-bit BMP file.
std::vector<std::uint8_t> FrameBmp(int k, int width, int height);
// Frame k as bottom-up 24-bit rows with the DIB stride.
std::vector<std::uint8_t> FrameRows(int k, int width, int height);

// Writes frames 0 .. frames - 1 at fps through the program's AviFileWriter (an empty encoder:
// uncompressed), frame k's bottom-up 24-bit rows from rows(k); a failure says why.
platform::Status WriteProgramAvi(const std::string& path, int width, int height, int fps,
                                 int frames,
                                 const std::function<std::vector<std::uint8_t>(int k)>& rows,
                                 const std::string& encoder = "");
// The frames of FrameRows, coded with their index.
bool WriteCodedAvi(const std::string& path, int frames, int fps, int width = 64, int height = 48,
                   const std::string& encoder = "");
// Frame k as bottom-up 24-bit rows whose every blue byte is step x k, green and red zero.
std::vector<std::uint8_t> BlueStepRows(int k, int step, int width, int height);

// Overwrites the little-endian 32-bit field `offset` bytes into the data of every chunk named
// `fourcc` (a header's claim, for the damaged-file cases); how many it overwrote.
int PatchAviField(std::vector<std::uint8_t>& bytes, const char* fourcc, std::size_t offset,
                  std::uint32_t value);

// A file's path in a test folder.
inline std::string FileIn(const testing_support::TempDir& dir, const std::string& name) {
    return (dir.Path() / name).string();
}

}  // namespace testing_video
