#pragma once
// The frame a video reader holds, copied into the work picture: a cleared record named
// "Camera", 24 bits, the reader's bottom-up rows. Shared by the video-file engine and the AVI
// player window, so both hand the document the same bytes.

#include "picture/picture0.h"

class VideoReader;

// False, with the work picture untouched, when the reader holds no frame or the frame is not a
// picture the program can hold.
bool ReaderFrameToWorkPicture(const VideoReader& reader, CPicture0& work);
