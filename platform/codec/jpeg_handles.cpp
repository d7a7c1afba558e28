/*
 * Keeps one TurboJPEG compressor and one decompressor per thread in thread_local slots; each
 * ThreadTjHandle borrows its kind's slot, making the handle when empty, and its destructor
 * destroys it unless Result recorded success.
 */
#include "platform/codec/jpeg_handles.h"

#include <memory>

namespace platform {

namespace {

struct TjCloser {
    void operator()(void* h) const { tjDestroy(h); }
};
using KeptHandle = std::unique_ptr<void, TjCloser>;

KeptHandle& Kept(TjKind kind) {
    thread_local KeptHandle compressor, decompressor;
    return kind == TjKind::kCompressor ? compressor : decompressor;
}

}  // namespace

ThreadTjHandle::ThreadTjHandle(TjKind kind) : kind_(kind) {
    KeptHandle& kept = Kept(kind);
    // A failed init leaves the slot empty, so get() returns null and the next handle tries again.
    if (!kept) kept.reset(kind == TjKind::kCompressor ? tjInitCompress() : tjInitDecompress());
    handle_ = kept.get();
}

ThreadTjHandle::~ThreadTjHandle() {
    if (!keep_) Kept(kind_).reset();
}

std::string ThreadTjHandle::Error() const {
    const char* s = handle_ ? tjGetErrorStr2(handle_) : nullptr;
    return s ? s : "";
}

}  // namespace platform
