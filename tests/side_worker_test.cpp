#include "render/side_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

}  // namespace
}  // namespace velmora
