#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/portable/main_queue.h"

namespace vornic {
namespace {

// The shared work list, its main thread the one that made it (a backend asks its system instead).
class ThisThreadsQueue final : public WorkListMainQueue {
 public:
  bool isCurrent() const override { return std::this_thread::get_id() == owner; }

 private:
  std::thread::id owner = std::this_thread::get_id();
};

// Runs the queue's items on this (the main) thread until stopping() holds between two of them.
void runUntil(WorkListMainQueue& queue, const std::function<bool()>& stopping) {
  while (WorkItem item = queue.takeNext(stopping)) item();
}

TEST(WorkListMainQueue, RunsItemsOneAtATimeInPostingOrderFromManyThreads) {
  ThisThreadsQueue queue;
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

TEST(WorkListMainQueue, DelayedItemsRunAfterTheirDeadlineInDeadlineOrder) {
  ThisThreadsQueue queue;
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

TEST(WorkListMainQueue, WakesForAnItemPostedWhileItWaits) {
  ThisThreadsQueue queue;
  std::vector<std::string> order;
  // A later deadline must not hold back new work: were the loop to sleep until it, the delayed
  // item would run first.
  queue.postAfter(10, [&] { order.push_back("delayed"); });
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.post([&] { order.push_back("posted"); });
  });
  runUntil(queue, [&] { return !order.empty(); });
  poster.join();
  EXPECT_EQ(order, std::vector<std::string>{"posted"});
}

}  // namespace
}  // namespace vornic
