/*
 * Compresses bottom-up 24-bit BGR frames into 4:4:4 JPEG pictures with libjpeg-turbo and hands
 * each to a sink in the order the frames were added. With one thread, Add compresses and calls the
 * sink on the caller's thread. With more, Add copies the rows into a ring of threads + 1 slots,
 * the workers take queued slot numbers under one mutex and compress them, and Emit, run only from
 * Add and Flush on the caller's thread, passes finished slots to the sink from head onward. Flush
 * delivers what is still in the ring; the destructor only stops the workers.
 */
#include "video/file/avi_writer_jpeg.h"

#include <turbojpeg.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dib.h"
#include "platform/messages.h"
#include "platform/picture_limits.h"
#include "platform/processors.h"

namespace {

// One compress handle per thread; a handle that failed to initialise is caught by Start or Work.
struct Compressor {
    tjhandle handle = tjInitCompress();
    ~Compressor() {
        if (handle) tjDestroy(handle);
    }
    Compressor() = default;
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// A compressed frame, in a buffer of libjpeg-turbo's.
struct Jpeg {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~Jpeg() { tjFree(data); }
    Jpeg() = default;
    Jpeg(const Jpeg&) = delete;
    Jpeg& operator=(const Jpeg&) = delete;
};

// Freeing the previous buffer first lets one Jpeg be reused for every frame it carries.
bool Compress(tjhandle h, const std::uint8_t* rows, std::int32_t width, std::int32_t height,
              std::int64_t stride, Jpeg& out) {
    tjFree(out.data);
    out.data = nullptr;
    out.size = 0;
    // libjpeg-turbo grows a buffer of its own as the frame needs; accurate DCT.
    return tjCompress2(h, rows, width, static_cast<int>(stride), height, TJPF_BGR, &out.data,
                       &out.size, TJSAMP_444, AviJpegFrames::kQuality, TJFLAG_BOTTOMUP) == 0;
}

}  // namespace

struct AviJpegFrames::Impl {
    // A slot goes Free, then Queued by Add, Busy and then Done or Failed by a worker, and Free
    // again once Emit has handed it on.
    enum class State { Free, Queued, Busy, Done, Failed };
    struct Slot {
        std::vector<std::uint8_t> rows;
        Jpeg jpeg;
        std::int64_t index = 0;
        State state = State::Free;
    };

    std::int32_t width = 0, height = 0;
    std::int64_t stride = 0;
    Sink sink;
    int threads = 1;
    Compressor inline_;  // threads == 1
    Jpeg inlineJpeg;

    // threads > 1: a ring of slots, filled at tail and handed to the sink from head, so frames
    // leave in the order they came whichever thread finished first.
    std::unique_ptr<Slot[]> slots;
    std::size_t slotCount = 0;
    // Counters that only grow: a slot is counter % slotCount and tail - head frames are in the
    // ring, at most slotCount; only the caller's thread touches them, so they take no lock.
    std::size_t head = 0, tail = 0;
    // Slot numbers waiting for a worker, oldest first.
    std::deque<std::size_t> queued;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::vector<std::thread> workers;

    // Workers return at their next wake once stop is set, leaving queued frames uncompressed; a
    // worker in the middle of a frame finishes it first.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : workers) t.join();
    }

    platform::Status Start() {
        stride = platform::DibStride(24, width);
        if (threads == 1) {
            if (!inline_.handle) return platform::Fail(platform::msg::kNoMemory);
            return {};
        }
        try {
            // With every worker busy on a slot, one more slot can still be filled by Add.
            slotCount = static_cast<std::size_t>(threads) + 1;
            slots = std::make_unique<Slot[]>(slotCount);
            for (std::size_t i = 0; i < slotCount; ++i)
                slots[i].rows.resize(static_cast<std::size_t>(stride * height));
            for (int t = 0; t < threads; ++t) workers.emplace_back([this] { Work(); });
        } catch (const std::bad_alloc&) {
            return platform::Fail(platform::msg::kNoMemory);
        } catch (const std::system_error&) {
            // If at least one worker started, Start succeeds with the workers it has.
            if (workers.empty()) return platform::Fail(platform::msg::kNoMemory);
        }
        return {};
    }

    void Work() {
        Compressor c;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || !queued.empty(); });
            if (stop) return;
            Slot& s = slots[queued.front()];
            queued.pop_front();
            s.state = State::Busy;
            // Compression runs unlocked: while a slot is Busy, Emit waits for it and Add reuses it
            // only after Emit has freed it.
            lock.unlock();
            const bool ok =
                c.handle && Compress(c.handle, s.rows.data(), width, height, stride, s.jpeg);
            lock.lock();
            s.state = ok ? State::Done : State::Failed;
            changed.notify_all();
        }
    }

    static std::string FrameFailure(std::int64_t index) {
        return platform::msg::FrameNotCompressed(index + 1);
    }

    // Hands the oldest frame to the sink, waiting for it when wait is set. A failure when it
    // failed; sent tells whether there was one to hand over.
    platform::Status Emit(bool wait, bool& sent) {
        sent = false;
        if (head == tail) return {};
        Slot& s = slots[head % slotCount];
        {
            std::unique_lock lock(mutex);
            // A frame still Queued or Busy stays put and sent stays false, which ends Add's loop.
            if (!wait && s.state != State::Done && s.state != State::Failed) return {};
            changed.wait(lock, [&s] { return s.state == State::Done || s.state == State::Failed; });
        }
        sent = true;
        ++head;
        platform::Status st = s.state == State::Done ? sink(s.jpeg.data, s.jpeg.size, s.index)
                                                     : platform::Fail(FrameFailure(s.index));
        s.state = State::Free;
        return st;
    }

    platform::Status Add(const std::uint8_t* rows, std::int64_t index) {
        if (threads == 1) {
            if (!Compress(inline_.handle, rows, width, height, stride, inlineJpeg))
                return platform::Fail(FrameFailure(index));
            return sink(inlineJpeg.data, inlineJpeg.size, index);
        }
        platform::Status result;
        bool sent = false;
        // A full ring first gives up its oldest frame.
        if (tail - head == slotCount) result = Emit(true, sent);
        Slot& s = slots[tail % slotCount];
        // The rows are copied, stride * height bytes, so the caller's buffer is free again once
        // Add returns.
        std::memcpy(s.rows.data(), rows, s.rows.size());
        s.index = index;
        {
            std::lock_guard lock(mutex);
            s.state = State::Queued;
            queued.push_back(tail % slotCount);
        }
        ++tail;
        changed.notify_all();
        // Whatever is ready leaves now; the first failure is the one told.
        do {
            platform::Status st = Emit(false, sent);
            if (!st && result) result = std::move(st);
        } while (sent);
        return result;
    }

    platform::Status Flush() {
        platform::Status result;
        bool sent = true;
        // Every frame left is waited for in order; after a failed one the rest still go to the
        // sink and the first failure is returned.
        while (head != tail) {
            platform::Status st = Emit(true, sent);
            if (!st && result) result = std::move(st);
        }
        return result;
    }
};

AviJpegFrames::AviJpegFrames(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AviJpegFrames::~AviJpegFrames() = default;

std::unique_ptr<AviJpegFrames> AviJpegFrames::Create(std::int32_t width, std::int32_t height,
                                                     int threads, Sink sink,
                                                     platform::Status& status) {
    if (width <= 0 || height <= 0) {
        status = platform::Fail(platform::msg::kBadFileParameters);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    impl->sink = std::move(sink);
    // A frame in flight is a copy of its rows, and there is one more copy than threads.
    const std::int64_t copies = kMaxCopyBytes / platform::PictureRowsBytes(24, width, height);
    const int affordable = static_cast<int>(std::clamp<std::int64_t>(copies - 1, 1, kMaxThreads));
    // 0 takes the usable processor count; a result of 1 means Add compresses each frame itself.
    impl->threads = std::clamp(threads > 0 ? threads : platform::UsableProcessors(), 1, affordable);
    if (platform::Status started = impl->Start(); !started) {
        status = std::move(started);
        return nullptr;
    }
    return std::unique_ptr<AviJpegFrames>(new AviJpegFrames(std::move(impl)));
}

platform::Status AviJpegFrames::Add(const std::uint8_t* rows, std::int64_t index) {
    return impl_->Add(rows, index);
}

platform::Status AviJpegFrames::Flush() {
    return impl_->Flush();
}

int AviJpegFrames::Threads() const {
    return impl_->threads;
}
