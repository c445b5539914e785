#include "render/side_worker.h"

#include <chrono>

namespace velmora {

namespace {

// Spins until done() holds, for at most about 50 microseconds; false when it did not.
template <typename Done>
bool SpinUntil(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
  for (int i = 0;; ++i) {
    if (done()) return true;
    if (i % 64 == 63 && std::chrono::steady_clock::now() > limit) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

}  // namespace

SideWorker::SideWorker() : threaded_(std::thread::hardware_concurrency() > 1) {}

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

void SideWorker::Start(void (*job)(void*), void* arg) {
  if (!threaded_) {
    try {
      job(arg);
    } catch (...) {
      error_ = std::current_exception();
    }
    return;
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });  // on the first job
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job, arg_ = arg, pending_ = true;
  }
  wake_.notify_one();
}

std::exception_ptr SideWorker::Finish() noexcept {
  if (threaded_ && !SpinUntil([this] { return !pending_.load(std::memory_order_acquire); })) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !pending_.load(); });
  }
  return std::exchange(error_, nullptr);
}

void SideWorker::Wait() {
  if (std::exception_ptr error = Finish()) std::rethrow_exception(error);
}

void SideWorker::Loop() {
  for (;;) {
    auto woken = [this] { return pending_.load(std::memory_order_acquire) || stop_.load(); };
    void (*job)(void*) = nullptr;
    void* arg = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
      if (!SpinUntil(woken)) {
        lock.lock();
        wake_.wait(lock, woken);
      } else {
        lock.lock();
      }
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
      pending_.store(false, std::memory_order_release);
    }
    done_.notify_one();
  }
}

}  // namespace velmora
