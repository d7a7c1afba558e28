#pragma once
// The video-file engine: one per process, kept in the state block (CGlobalState::videoGraph).
// It opens a video file, reports its length in seconds and frames, positions on a frame and
// copies that frame into the work picture (CGlobalState::picWork, named "Camera") as bottom-up
// 24-bit rows with the DIB stride. Every call is safe before InitVideoEngine, before any file
// is open and after a failed open: it then does nothing and reports failure.
// Results: 0 success, negative failure (kVideoFailed), unless a line says otherwise.
// Plain C++: no Qt.

#include <cstdint>
#include <string>
#include <vector>

#include "picture/state/global_state_fwd.h"
#include "platform/status.h"

class VideoReader;

constexpr int kVideoOk = 0;
constexpr int kVideoFailed = -1;

// Start-up, once: creates the engine in the state block. 1 when the engine is ready, else 0.
int InitVideoEngine(CGlobalState& g);
// The engine object (the graph) and its frame grabber; InitVideoEngine calls both.
int CreateVideoGraph(CGlobalState& g);
int CreateVideoGrabber(CGlobalState& g);
// Closes the file that is open, if any.
void ClearFilterGraph(CGlobalState& g);
// Checks that the grabber is there: its frames are always 24-bit blue-green-red rows (the reader
// converts every file to them), so there is no other format to choose.
int SetGrabberRgb24(CGlobalState& g);

// Opens a video file (UTF-8 path) and closes the one open before. 0: opened, seconds and frames
// set, positioned on frame 0. 1: opened, but its frames cannot be addressed; only seconds set.
// -1: failure, with what was wrong in status; frames and seconds unchanged.
int OpenVideoFile(CGlobalState& g, const std::string& path, std::int32_t& seconds,
                  std::int32_t& frames, platform::Status& status);
// Opens bytes held in memory as a file of the named container, which must be "avi"; as
// OpenVideoFile.
int OpenVideoBytes(CGlobalState& g, std::vector<std::uint8_t> bytes, const std::string& container,
                   std::int32_t& seconds, std::int32_t& frames, platform::Status& status);

// Copies the frame the engine holds into the work picture. 1 done, 0 no frame (the work
// picture is then left as it was).
int GrabVideoFrame(CGlobalState& g);
// Positions on frame n, limited to 0 .. frames - 1, and decodes it. Returns the index of the
// frame now held, which is n unless the file could not give n, or kVideoFailed when no frame
// could be decoded (nothing is held then, so no stale frame is grabbed).
int SeekVideoFrame(CGlobalState& g, std::int32_t n);
// The index of the frame held; frame keeps its value when there is none.
void GetVideoFrameIndex(CGlobalState& g, std::int32_t& frame);

// The engine has no playback controls of its own: it shows no window and plays nothing, and
// the document steps its frames with SeekVideoFrame (the AVI player has its own playback).

// The reader of the open file, or null.
VideoReader* OpenVideoReader(CGlobalState& g);
