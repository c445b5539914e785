#include "render/side_worker.h"

#include <system_error>

#include "platform/capabilities.h"

namespace velmora {

SideWorker::SideWorker() : threaded_(kThreads && std::thread::hardware_concurrency() > 1) {}

SideWorker::~SideWorker() {
  if (!thread_.joinable()) return;
  Finish();  // a job started is a job run
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SideWorker::Start(void (*job)(void*), void* arg, bool beside) {
  // Started with the first job, beside or not: a frame that first hands off allocates nothing.
  if (threaded_ && !thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      threaded_ = false;  // no thread to be had: the jobs run here from now on
    }
  }
  if (!threaded_ || !beside) {
    try {
      job(arg);
    } catch (...) {
      error_ = std::current_exception();
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job, arg_ = arg, pending_ = true;
  }
  wake_.notify_one();
}

std::exception_ptr SideWorker::Finish() noexcept {
  if (threaded_) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !pending_; });
  }
  return std::exchange(error_, nullptr);
}

void SideWorker::Wait() {
  if (std::exception_ptr error = Finish()) std::rethrow_exception(error);
}

void SideWorker::Loop() {
  for (;;) {
    void (*job)(void*) = nullptr;
    void* arg = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return pending_ || stop_; });
      if (stop_) return;
      job = job_, arg = arg_;
    }
    std::exception_ptr error;
    try {
      job(arg);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = error;
      pending_ = false;
    }
    done_.notify_one();
  }
}

}  // namespace velmora
