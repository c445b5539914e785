#include "render/side_worker.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace velmora {
namespace {

// Jobs run one at a time, each finished when Wait returns, however many there are; a
// job's exception reaches the caller's Wait and the next job runs as usual.
TEST(SideWorker, RunsEachJobAndHandsOnItsException) {
  SideWorker worker;
  std::atomic<int> runs{0};
  auto count = [](void* arg) { ++*static_cast<std::atomic<int>*>(arg); };
  for (int i = 1; i <= 200; ++i) {
    worker.Start(count, &runs);
    worker.Wait();
    ASSERT_EQ(runs.load(), i);
  }
  worker.Start([](void*) { throw std::runtime_error("job failed"); }, nullptr);
  EXPECT_THROW(worker.Wait(), std::runtime_error);
  worker.Start(count, &runs);
  EXPECT_EQ(worker.Finish(), nullptr);
  EXPECT_EQ(runs.load(), 201);
  EXPECT_NO_THROW(worker.Wait());
}

// A worker that never had a job ends at once; one whose job was not waited for runs it
// before it ends.
TEST(SideWorker, EndsAfterItsJobOrWithoutAny) {
  { SideWorker idle; }
  std::atomic<bool> ran{false};
  {
    SideWorker worker;
    worker.Start(
        [](void* arg) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          static_cast<std::atomic<bool>*>(arg)->store(true);
        },
        &ran);
  }
  EXPECT_TRUE(ran.load());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED 1
#endif
#endif

#ifndef VELMORA_SANITIZED
// Leaves the process what it maps now and 2 MiB more, so a thread's 8 MiB stack does not
// fit, then runs a job: exits 0 when it ran on this thread, inside Start.
[[noreturn]] void RunAJobWithoutRoomForAThread() {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t room = static_cast<rlim_t>(pages) * 4096 + (rlim_t{2} << 20);
  const rlimit limit{room, room};
  if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  SideWorker worker;
  std::thread::id ranOn;
  worker.Start([](void* arg) { *static_cast<std::thread::id*>(arg) = std::this_thread::get_id(); }, &ranOn);
  worker.Wait();
  std::_Exit(ranOn == std::this_thread::get_id() && !worker.Threaded() ? 0 : 1);
}
#endif

// Without room for a thread no thread can be had: the jobs run on the caller's thread
// instead of the refusal escaping from Start. In a process of its own, so no stack kept
// from an earlier thread can be handed out again.
TEST(SideWorkerDeathTest, RunsItsJobsInPlaceWhenNoThreadCanBeHad) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer's own address space does not fit under a small limit";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAJobWithoutRoomForAThread(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace velmora
