// A main queue in the standard library alone: a locked work list drained by the main thread.
// Which thread is the main one is the system's to say, so a backend derives from it and answers
// isCurrent.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/dispatch.h"

namespace vornic {

class WorkListMainQueue : public MainQueue {
 public:
  void post(WorkItem item) override;
  void postAfter(double seconds, WorkItem item) override;
  [[noreturn]] void runForever() override;

  // The loop's one step: waits for the next item that is due and hands it over, or an empty item
  // once stopping() is true (checked before each item and on each wake-up). runForever runs what
  // it returns; a test runs the items itself and stops when it has seen enough. Main thread.
  WorkItem takeNext(const std::function<bool()>& stopping = {});

 private:
  using Clock = std::chrono::steady_clock;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<WorkItem> ready;
  // Keyed by deadline, then posting order, so that equal deadlines keep it.
  std::map<std::pair<Clock::time_point, std::uint64_t>, WorkItem> delayed;
  std::uint64_t sequence = 0;
};

}  // namespace vornic
