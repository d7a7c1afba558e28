#pragma once
// Independent tasks of the codec layer (strips of a JPEG, pieces of a PNG's deflate stream) on a
// few threads of their own: the layer sits below the processing threads and cannot borrow them.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace platform {

inline constexpr unsigned kMaxTaskThreads = 8;

// Runs task(i) for i in [0, count) on up to kMaxTaskThreads threads, the calling one included.
// False when a task says so or runs out of memory (the tasks not yet begun are skipped then).
template <typename Task>
bool RunTasks(std::size_t count, Task task) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i; !failed && (i = next.fetch_add(1)) < count;) {
            try {
                if (!task(i)) failed = true;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    };
    const auto threads = std::min<std::size_t>(
        count, std::clamp<unsigned>(static_cast<unsigned>(UsableProcessors()), 1, kMaxTaskThreads));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: the rest run here
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
    return !failed;
}

}  // namespace platform
