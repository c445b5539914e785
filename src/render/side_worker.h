// A thread that runs one job at a time beside the caller: the small views of a frame are
// drawn on it while the caller draws the main view.
//
// The job and the caller must not write the same memory; each writes its own images and
// buffers, so the result does not depend on which finishes first. With a single processor,
// or in a build without threads, the job runs on the caller's thread instead.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace velmora {

class SideWorker {
 public:
  SideWorker();
  ~SideWorker();
  SideWorker(const SideWorker&) = delete;
  SideWorker& operator=(const SideWorker&) = delete;

  // Starts job(arg); arg must stay valid until Finish or Wait returns. At most one job at
  // a time. Without a second processor, or when the caller says the job is not worth a
  // hand-off (`beside` false), the job runs here, before Start returns.
  void Start(void (*job)(void*), void* arg, bool beside = true);
  // Returns when the job has run, with what it threw (null when nothing).
  std::exception_ptr Finish() noexcept;
  // Finish, then throws what the job threw, if anything.
  void Wait();
  // Whether jobs run beside the caller (false: on the caller's thread, inside Start).
  bool Threaded() const { return threaded_; }

 private:
  void Loop();

  bool threaded_ = false;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  void (*job_)(void*) = nullptr;
  void* arg_ = nullptr;
  // Both sides block on the condition variables: waking a sleeping thread costs a few
  // microseconds of wall time, spinning costs the processor time of the whole wait.
  bool pending_ = false, stop_ = false;  // under mutex_
  std::exception_ptr error_;
  std::thread thread_;  // started by the first job
};

// Finishes the worker's job when the scope ends, however it ends: the job may use what the
// scope holds.
class FinishOnExit {
 public:
  explicit FinishOnExit(SideWorker& worker) : worker_(worker) {}
  ~FinishOnExit() { worker_.Finish(); }  // leaving by an exception: the job's is dropped
  FinishOnExit(const FinishOnExit&) = delete;
  FinishOnExit& operator=(const FinishOnExit&) = delete;

 private:
  SideWorker& worker_;
};

}  // namespace velmora
