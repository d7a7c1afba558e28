#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_text.h"
#include "platform/messages.h"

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
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Status st = Fail(msg::kCannotOpen + (" " + path) + ": " + ErrorReason(errno));
        st.missing = errno == ENOENT;
        return st;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(msg::kCannotRead + (" " + path) + ": " + msg::kNotRegularFile);
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    return {};
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* dst, std::size_t n) {
    if (fd_ < 0) return 0;
    auto* out = static_cast<unsigned char*>(dst);
    std::size_t got = 0;
    while (got < n) {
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
