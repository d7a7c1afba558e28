#pragma once
// TurboJPEG handles kept per thread from call to call (making one costs more than decoding a
// small picture), and kept only while their calls succeed: a call that fails leaves its state in
// the handle (a header read stopped mid-way makes every later read on that handle fail), so the
// handle goes with it and the thread's next call makes a new one.

#include <turbojpeg.h>

#include <string>

namespace platform {

enum class TjKind { kCompressor, kDecompressor };

// The calling thread's handle of one kind for one call: made when the thread has none, and
// dropped when this ends unless Result was given the call's success. One of a kind at a time on a
// thread: a second would drop the handle the first still uses.
class ThreadTjHandle {
  public:
    explicit ThreadTjHandle(TjKind kind);
    ~ThreadTjHandle();
    ThreadTjHandle(const ThreadTjHandle&) = delete;
    ThreadTjHandle& operator=(const ThreadTjHandle&) = delete;

    tjhandle get() const { return handle_; }
    // Takes the call's result and gives it back: 0 (success) keeps the handle for the next call.
    int Result(int result) {
        keep_ = result == 0;
        return result;
    }
    // The library's text for the last failure on this handle.
    std::string Error() const;

  private:
    TjKind kind_;
    tjhandle handle_ = nullptr;
    bool keep_ = false;
};

}  // namespace platform
