/*
 * Queues work from other threads for the one thread that drains it. post and postAfter file items
 * under the mutex and wake the loop; takeNext moves due items from the delayed map to the ready
 * list and returns the front one. runForever calls an item only after takeNext has released the
 * mutex, so the item may itself post.
 */
#include "platform/portable/main_queue.h"

#include <cmath>

#include "platform/main_queue_check.h"

namespace vornic {

void WorkListMainQueue::post(WorkItem item) {
  {
    std::lock_guard lock(mutex);
    ready.push_back(std::move(item));
  }
  wake.notify_one();
}

void WorkListMainQueue::postAfter(double seconds, WorkItem item) {
  // Written as a negation so that NaN, like a negative delay, becomes 0.
  if (!(seconds > 0)) seconds = 0;
  // Far-off deadlines are clamped rather than overflowing the clock.
  seconds = std::fmin(seconds, 1e9);
  const auto delay =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  {
    std::lock_guard lock(mutex);
    delayed.emplace(std::make_pair(Clock::now() + delay, sequence++), std::move(item));
  }
  wake.notify_one();
}

WorkItem WorkListMainQueue::takeNext(const std::function<bool()>& stopping) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(*this);
  std::unique_lock lock(mutex);
  while (true) {
    // Called with the mutex held, so stopping must not post to this queue.
    if (stopping && stopping()) return {};
    const auto now = Clock::now();
    // Items whose deadline has passed join the ready list in deadline order.
    while (!delayed.empty() && delayed.begin()->first.first <= now) {
      ready.push_back(std::move(delayed.begin()->second));
      delayed.erase(delayed.begin());
    }
    if (!ready.empty()) {
      WorkItem item = std::move(ready.front());
      ready.pop_front();
      return item;
    }
    if (delayed.empty()) {
      wake.wait(lock);
    } else {
      // A post during the wait wakes it early, and the loop then works out the nearest deadline
      // again.
      wake.wait_until(lock, delayed.begin()->first.first);
    }
  }
}

void WorkListMainQueue::runForever() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(*this);
  while (true) {
    WorkItem item = takeNext();
    item();
  }
}

}  // namespace vornic
