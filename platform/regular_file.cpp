#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The reason a file of this type is refused; 0 for a regular file.
int TypeRefusal(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

}  // namespace

int OpenRegularFile(const std::string& path, int& error, std::uint64_t* size, bool write) {
    struct stat st {};
    // Looked at first, so that a device is not even opened.
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        return -1;
    }
    if ((error = TypeRefusal(st)) != 0) return -1;
    // Without waiting: a FIFO put in the file's place since would wait here for a writer.
    const int fd =
        ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Reads of a regular file never wait; the flag goes so that the descriptor is a plain one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fstat(fd, &st) != 0)
        error = errno;
    else if ((error = TypeRefusal(st)) == 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path, int& error, bool write) {
    const int fd = OpenRegularFile(path, error, nullptr, write);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, write ? "r+b" : "rb");
    if (!f) {
        error = errno;
        ::close(fd);
    }
    return f;
}

}  // namespace platform
