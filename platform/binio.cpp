/*
 * Provides little-endian byte reading and writing over memory buffers, whole-file reading, and
 * saving that replaces a file only after the new bytes are on disk. Every ByteReader read goes
 * through Take, which latches a failure flag, so after the first short read each later read
 * returns zero or false. ByteWriter appends to its output vector. WriteFileAtomicParts follows
 * symbolic links to the real target and writes the parts into a random temporary beside it. It
 * then syncs the temporary, renames it over the target, and removes it on any failure.
 */
#include "platform/binio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string>

#include "platform/error_text.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace platform {

bool ByteReader::Take(std::size_t n) {
    // Take never sets ok_ back to true, so a caller can check it once after reading a whole
    // record.
    if (!ok_ || n > Remaining()) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t ByteReader::U8() {
    if (!Take(1)) return 0;
    return bytes_[pos_++];
}

std::uint16_t ByteReader::U16() {
    if (!Take(2)) return 0;
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::U32() {
    if (!Take(4)) return 0;
    const std::uint32_t v = static_cast<std::uint32_t>(bytes_[pos_]) |
                            (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8) |
                            (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16) |
                            (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

std::int32_t ByteReader::I32() {
    // The unsigned value is reinterpreted as two's complement: bytes FF FF FF FF give -1.
    return static_cast<std::int32_t>(U32());
}

float ByteReader::F32() {
    const std::uint32_t bits = U32();
    float f;
    // memcpy moves the bit pattern into the float without breaking aliasing rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

bool ByteReader::Bytes(void* dst, std::size_t n) {
    if (!Take(n)) return false;
    // Skipping memcpy for an empty copy avoids passing a possibly null pointer to it.
    if (n) std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    if (!Take(n)) return false;
    pos_ += n;
    return true;
}

bool ByteReader::Seek(std::size_t offset) {
    // Seeking to exactly the end is allowed; anything beyond it fails and latches the error.
    if (!ok_ || offset > bytes_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = offset;
    return true;
}

void ByteWriter::U32(std::uint32_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    out_.push_back(static_cast<std::uint8_t>(v >> 16));
    out_.push_back(static_cast<std::uint8_t>(v >> 24));
}

void ByteWriter::U16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void ByteWriter::Bytes(const void* src, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(src);
    out_.insert(out_.end(), p, p + n);
}

namespace {
Status SystemFail(const char* what, const std::string& path, int err) {
    Status s = Fail(what + (" " + path) + ": " + ErrorReason(err));
    // The missing flag lets callers tell a file that does not exist apart from other failures.
    s.missing = err == ENOENT;
    return s;
}
}  // namespace

Status ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                     std::size_t maxBytes) {
    out.clear();
    int error = 0;
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(path, error, &size);
    if (fd < 0) return SystemFail(msg::kCannotOpen, path, error);
    // At most maxBytes are read, but fileSize reports the full size, so a caller can see the
    // truncation: a 10 MB file with a 4 MB limit gives 4 MB of bytes and fileSize 10 MB.
    const std::size_t want = size < maxBytes ? static_cast<std::size_t>(size) : maxBytes;
    out.resize(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, out.data() + got, want - got);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            out.clear();
            return SystemFail(msg::kReadError, path, err);
        }
        if (n == 0) break;  // the file shrank meanwhile
        got += static_cast<std::size_t>(n);
    }
    // If the file shrank while being read, out keeps only the bytes actually read.
    out.resize(got);
    ::close(fd);
    Status ok;
    ok.fileSize = size;
    return ok;
}

namespace {

// The file a save replaces: a symbolic link is followed to its final target (a relative link
// from the link's own folder), so the link stays and its target gets the new bytes.
bool ResolveSaveTarget(const std::string& path, std::string& target, int& err) {
    target = path;
    // At most 40 links are followed; a longer chain or a loop ends with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A path that does not exist, or is not a link, is taken as the target as it stands, and
        // the later create or stat reports any error.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.find_last_of('/');
        // An absolute link replaces the path, while a relative one is joined to the link's folder:
        // /a/b pointing to c gives /a/c.
        if (link.empty() || link[0] == '/' || slash == std::string::npos)
            target = link;
        else
            target = target.substr(0, slash + 1) + link;
    }
    err = ELOOP;
    return false;
}

// Creates a new file with a short name in the target's folder (".vrn" and six random
// characters), so a name near the length limit still gets a temporary beside it.
int CreateTemporaryBeside(const std::string& target, std::string& tmp) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t slash = target.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    thread_local std::mt19937 random{std::random_device{}()};
    // sizeof kChars counts the terminating null, so the highest index picked is sizeof - 2, which
    // is 61.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = folder + ".vrn";
        for (int i = 0; i < 6; ++i) tmp += kChars[pick(random)];
        // O_EXCL makes the create fail rather than reuse an existing file. Only EEXIST leads to
        // another name; any other error returns -1 at once.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> whole[] = {bytes};
    return WriteFileAtomicParts(path, whole);
}

Status WriteFileAtomicParts(const std::string& path,
                            std::span<const std::span<const std::uint8_t>> parts) {
    std::string target;
    int resolveErr = 0;
    if (!ResolveSaveTarget(path, target, resolveErr))
        return SystemFail(msg::kCannotFollowLink, path, resolveErr);
    std::string tmp;
    const int fd = CreateTemporaryBeside(target, tmp);
    if (fd < 0) return SystemFail(msg::kCannotCreateTemporary, target, errno);
    // An existing file keeps its permission bits; a new one gets the usual 0666 less the umask.
    struct stat old {};
    // If the target does not exist or is not a regular file, the temporary keeps the mode it was
    // created with.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return SystemFail(msg::kCannotSetPermissions, tmp, err);
    }
    for (const std::span<const std::uint8_t> bytes : parts) {
        std::size_t put = 0;
        while (put < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(fd);
                ::unlink(tmp.c_str());
                return SystemFail(msg::kWriteError, tmp, err);
            }
            put += static_cast<std::size_t>(n);
        }
    }
    // The data is synced before the rename, so it is on disk when the new name appears. A close
    // error counts only if fsync succeeded, so the first error is the one reported.
    const bool synced = ::fsync(fd) == 0;
    int err = synced ? 0 : errno;
    if (::close(fd) != 0 && synced) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return SystemFail(msg::kDiskWriteError, tmp, err);
    }
    // The temporary sits in the target's folder, so rename swaps it in as one step: readers see
    // either the old file or the new one.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return SystemFail(msg::kCannotReplace, target, err);
    }
    return {};
}

int CreateNewPartFile(const std::string& path, std::string& name) {
    for (int n = 1; n <= 1000; ++n) {
        // The first name is path.part, then path.part2 up to path.part1000. If all are taken,
        // errno is set to EEXIST and -1 is returned.
        name = path + ".part" + (n == 1 ? std::string() : std::to_string(n));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Any stat failure, including one from a denied permission, counts as the file not existing.
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace platform
