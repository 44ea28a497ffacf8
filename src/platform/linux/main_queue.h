// The main queue on Linux: a locked work list drained by the main thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/dispatch.h"

namespace vornic {

class LinuxMainQueue final : public MainQueue {
 public:
  void post(WorkItem item) override;
  void postAfter(double seconds, WorkItem item) override;
  [[noreturn]] void runForever() override;

  // Runs items until stopping() is true between two items, for tests that
  // need the loop to come back. Same thread rules as runForever.
  void runUntil(const std::function<bool()>& stopping);

 private:
  using Clock = std::chrono::steady_clock;
  WorkItem next(const std::function<bool()>& stopping);

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<WorkItem> ready;
  // Keyed by deadline, then posting order, so that equal deadlines keep it.
  std::map<std::pair<Clock::time_point, std::uint64_t>, WorkItem> delayed;
  std::uint64_t sequence = 0;
};

}  // namespace vornic
