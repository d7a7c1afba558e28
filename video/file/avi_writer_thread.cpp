/*
 * Runs posted jobs one at a time on a worker thread under one mutex and condition variable: Post
 * and Wait block until busy_ clears, Run takes the job, runs it with the lock released, and keeps
 * the first failure until TakeFailure hands it out.
 */
#include "video/file/avi_writer_thread.h"

#include <utility>

// thread_ is declared last, so the worker starts only after the mutex, the flags and the job slot
// exist.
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
        platform::Status st = job();
        lock.lock();
        if (!st && failure_) failure_ = std::move(st);
        busy_ = false;
        changed_.notify_all();
    }
}

platform::Status AviWriterThread::TakeFailure() {
    return std::exchange(failure_, platform::Status{});
}

platform::Status AviWriterThread::Post(Job job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    platform::Status before = TakeFailure();
    job_ = std::move(job);
    busy_ = true;
    changed_.notify_all();
    return before;
}

platform::Status AviWriterThread::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    return TakeFailure();
}
