#include "video/file/avi_writer_thread.h"

#include <utility>

AviWriterThread::AviWriterThread() : thread_([this] { Run(); }) {}

AviWriterThread::~AviWriterThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void AviWriterThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stop_; });
        if (!busy_) return;
        Job job = std::move(job_);
        lock.unlock();
        std::string why;
        const bool ok = job(why);
        lock.lock();
        if (!ok && !failed_) {
            failed_ = true;
            failure_ = why;
        }
        busy_ = false;
        changed_.notify_all();
    }
}

bool AviWriterThread::TakeFailure(std::string& why) {
    if (!failed_) return true;
    failed_ = false;
    why = std::move(failure_);
    return false;
}

bool AviWriterThread::Post(Job job, std::string& why) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    const bool ok = TakeFailure(why);
    job_ = std::move(job);
    busy_ = true;
    changed_.notify_all();
    return ok;
}

bool AviWriterThread::Wait(std::string& why) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    return TakeFailure(why);
}
