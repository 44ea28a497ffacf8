#include "platform/linux/main_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace vornic {
namespace {

// The work list itself is tested in tests/portable; here, what Linux adds: which thread is main.
// The test runner's main thread is the process's main thread.
TEST(LinuxMainQueue, OnlyTheProcesssMainThreadIsCurrent) {
  LinuxMainQueue queue;
  EXPECT_TRUE(queue.isCurrent());
  bool elsewhere = true;
  std::thread([&] { elsewhere = queue.isCurrent(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace vornic
