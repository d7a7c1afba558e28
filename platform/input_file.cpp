/*
 * Holds a descriptor from OpenRegularFile and the size it reported, and reads with pread at
 * absolute offsets, so reads share no file position. A failed read is only remembered in an atomic
 * flag.
 */
#include "platform/input_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/error_text.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace platform {

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    readFailed_ = false;
}

Status InputFile::Open(const std::string& path) {
    // Any file already open is closed first, so a failed Open leaves the object closed.
    Close();
    int error = 0;
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(path, error, &size);
    if (fd < 0) {
        Status st = Fail(msg::kCannotOpen + (" " + path) + ": " + ErrorReason(error));
        st.missing = error == ENOENT;
        return st;
    }
    fd_ = fd;
    size_ = size;
    return {};
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) {
    if (fd_ < 0) return 0;
    auto* out = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        // A short read continues from offset + got, and EINTR is retried; end of file or an error
        // ends the loop, returning what was read.
        const ssize_t k = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
        if (k < 0) {
            if (errno == EINTR) continue;
            readFailed_ = true;
            break;
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return got;
}

}  // namespace platform
