#pragma once
// The one way the program opens a file it reads: only a regular file is opened. A FIFO named
// like a picture would make a plain open wait for a writer for ever, a device may never end and
// opening one may set it going, so whatever is not a regular file is refused before it is opened
// (and again after, should it have been swapped meanwhile).

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The file opened for reading (for reading and writing with write set), close-on-exec; -1 when
// it cannot be, with error set to a system error number whose wording (ErrorReason) is the
// operator's reason: the open's own, EISDIR for a folder, EINVAL for anything else that is not a
// regular file (a FIFO, a device, a socket). size, when given, gets the file's size.
int OpenRegularFile(const std::string& path, int& error, std::uint64_t* size = nullptr,
                    bool write = false);

// The same as a stdio stream ("rb", or "r+b" with write set), for readers built on one.
std::FILE* OpenRegularFileStream(const std::string& path, int& error, bool write = false);

}  // namespace platform
