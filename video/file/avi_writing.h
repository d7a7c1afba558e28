#pragma once
// Writing an AVI file from the pictures of a frame list, through the state block: the file and
// its stream live in CGlobalState::pAviFile (the writer, which finishes the file when released)
// and pAviStream / pAviStreamCompressed (markers of the open stream, never used on their own);
// the frame buffer is CGlobalState::pAviFrameBuffer with its 40-byte header pAviFrameHeader.
// Plain C++: no Qt. Messages go through platform::Ui().

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// Asks the operator for the compression of a file of that size: an FFmpeg encoder name, empty
// for uncompressed frames, or nothing when cancelled. The program installs its dialog; with none
// installed files are written uncompressed.
using AviCompressionChooser =
    std::function<std::optional<std::string>(std::int32_t width, std::int32_t height)>;
void SetAviCompressionChooser(AviCompressionChooser chooser);

// The file written for a chosen name: the name itself when it ends in ".avi" in any case, else
// the name with ".avi" appended.
std::string AviOutputPath(const std::string& chosen);

// Asks for the output file and the compression, opens the file and prepares the frame buffer
// from the picture (its size is the file's). Afterwards either the file is ready
// (CGlobalState::hrAvi 0), or nothing is open and writing is disarmed (bAviFromFrames and
// bFramesRunning 0); a failure is reported once, a cancel silently.
void BeginAviFile(CGlobalState& g, const CPicture0& pic);

// Appends the picture (8 or 24 bits, the first picture's size) at frame position i. A picture
// of another size or a failed write is reported and CGlobalState::hrAvi holds the error.
void AppendAviFrame(CGlobalState& g, const CPicture0& pic, std::int32_t i);

// The one close routine, whatever ends the run: writes the index, puts the file in place,
// releases the streams and the file and disarms writing. A failure is reported. True when the
// file is complete (or none was open).
bool FinishAviFile(CGlobalState& g);
