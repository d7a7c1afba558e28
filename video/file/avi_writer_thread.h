#pragma once
// AviWriterThread: runs a writer's jobs one after the other on a thread of its own, so that the
// next frame is converted while the one before is encoded and written. One job at a time: a
// new job waits for the one before, whose failure it hands back once. Plain C++: no Qt.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/status.h"

class AviWriterThread {
  public:
    using Job = std::function<platform::Status()>;

    AviWriterThread();
    ~AviWriterThread();
    AviWriterThread(const AviWriterThread&) = delete;
    AviWriterThread& operator=(const AviWriterThread&) = delete;

    // Waits for the job before, then starts this one. The failure of the job before, if any
    // (the new one runs all the same).
    platform::Status Post(Job job);
    // Waits for the job running; its failure, if any.
    platform::Status Wait();

  private:
    void Run();
    platform::Status TakeFailure();

    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_;
    bool busy_ = false;
    bool stop_ = false;
    platform::Status failure_;
    std::thread thread_;
};
