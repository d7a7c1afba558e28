#pragma once
// The picture files of one folder as the file-list panel shows them. Only the directory is read:
// no file is opened, so a folder of thousands of pictures lists at once.

#include <string>
#include <vector>

#include "platform/status.h"

// The names of the folder's regular files that end in ".bmp", then those ending in ".jpg", then
// ".png"; the extension is compared without regard to case (a.bmp and A.BMP both list). Each group
// is in name order: letters compared without regard to case, ties in byte order. Nothing, with
// the reason in status, when the folder cannot be read; the names read before the listing broke
// off, with the reason, when it cannot be read to its end.
std::vector<std::string> ListFolderPictures(const std::string& folder, platform::Status& status);

// The order of names within a group.
bool PictureNameLess(const std::string& a, const std::string& b);
