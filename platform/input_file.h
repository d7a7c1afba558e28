#pragma once
// A file open for reading, read at any offset. Closed when the object goes.

#include <atomic>
#include <string>

#include "platform/binio.h"
#include "platform/byte_source.h"

namespace platform {

class InputFile final : public ByteSource {
  public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Fails (with missing set when the file does not exist) unless it is a regular file.
    Status Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* dst, std::size_t n) override;
    // Reads of different ranges may run on several threads at once.
    bool ReadFailed() const override { return readFailed_.load(std::memory_order_relaxed); }

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::atomic<bool> readFailed_{false};
};

}  // namespace platform
