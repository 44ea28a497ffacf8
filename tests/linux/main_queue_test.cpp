#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/linux/main_queue.h"

namespace vornic {
namespace {

// Runs the queue's items on this (the main) thread until stopping() holds between two of them.
void runUntil(LinuxMainQueue& queue, const std::function<bool()>& stopping) {
  while (WorkItem item = queue.takeNext(stopping)) item();
}

TEST(LinuxMainQueue, RunsItemsOneAtATimeInPostingOrderFromManyThreads) {
  LinuxMainQueue queue;
  std::vector<int> seen;  // touched only by queue items, on this thread
  constexpr int perThread = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i)
        queue.post([&seen, t, i] { seen.push_back(t * 10000 + i); });
    });
  }
  for (auto& poster : posters) poster.join();
  runUntil(queue, [&] { return seen.size() == 3 * perThread; });
  // Each thread's items keep their order.
  for (int t = 0; t < 3; ++t) {
    int last = -1;
    for (int value : seen) {
      if (value / 10000 != t) continue;
      EXPECT_EQ(value % 10000, last + 1);
      last = value % 10000;
    }
  }
}

TEST(LinuxMainQueue, DelayedItemsRunAfterTheirDeadlineInDeadlineOrder) {
  LinuxMainQueue queue;
  std::vector<std::string> order;
  const auto begin = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration firstRanAfter{};
  queue.postAfter(0.08, [&] { order.push_back("late"); });
  queue.postAfter(0.04, [&] {
    firstRanAfter = std::chrono::steady_clock::now() - begin;
    order.push_back("early");
  });
  queue.postAfter(0.04, [&] { order.push_back("early, posted second"); });
  queue.post([&] { order.push_back("now"); });
  runUntil(queue, [&] { return order.size() == 4; });
  EXPECT_EQ(order, (std::vector<std::string>{"now", "early", "early, posted second", "late"}));
  EXPECT_GE(firstRanAfter, std::chrono::milliseconds(40));
}

TEST(LinuxMainQueue, WakesForAnItemPostedWhileItWaits) {
  LinuxMainQueue queue;
  bool ran = false;
  queue.postAfter(3600, [] {});  // a far deadline must not hold back new work
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.post([&] { ran = true; });
  });
  runUntil(queue, [&] { return ran; });
  poster.join();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vornic
