#pragma once
// The roads by which picture files reach the document. The save dialog's filter is the codec
// layer's (platform::PictureSaveFilter).

#include <string>
#include <string_view>

#include "platform/codec/codec_status.h"

class CVarnelDoc;
namespace platform {
class CommandRouter;
}

// What the application's PictureOpener::Real() opens with: File/Open, the recent-file list and
// the command line.
platform::Status OpenPictureFile(CVarnelDoc& doc, const std::string& path);

// Frame files (sequences, written AVI frames, the file-list panel) whose name has a lower-case
// 'b' third from the end go to the BMP frame loader; any other name (a name shorter than three
// characters included) to the codec frame loader.
bool IsBmpFrameName(std::string_view name);
platform::Status LoadFrameFile(CVarnelDoc& doc, const std::string& path, const std::string& name);

// Registers the document's file commands 57603, 32811, 34520, the *.idfx commands 32910 and
// 32911 and the parameter-file commands 33910 and 33911, and their update handlers (the picture
// saves need a picture).
void RegisterPictureFileCommands(platform::CommandRouter& router, CVarnelDoc& doc);
