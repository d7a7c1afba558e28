#pragma once
// AviWriterThread: runs a writer's jobs one after the other on a thread of its own, so that the
// next frame is converted while the one before is encoded and written. One job at a time: a
// new job waits for the one before, whose failure it hands back once. Plain C++: no Qt.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class AviWriterThread {
  public:
    using Job = std::function<bool(std::string& why)>;

    AviWriterThread();
    ~AviWriterThread();
    AviWriterThread(const AviWriterThread&) = delete;
    AviWriterThread& operator=(const AviWriterThread&) = delete;

    // Waits for the job before, then starts this one. False, with its reason, when the job
    // before failed (the new one runs all the same).
    bool Post(Job job, std::string& why);
    // Waits for the job running. False, with its reason, when it failed.
    bool Wait(std::string& why);

  private:
    void Run();
    bool TakeFailure(std::string& why);

    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_;
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::string failure_;
    std::thread thread_;
};
