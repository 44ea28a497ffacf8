#include "platform/macos/main_queue.h"

#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>

#include <utility>

#include "platform/macos/framework_conversions.h"

namespace vornic {

void DispatchMainQueue::post(WorkItem item) {
  WorkItem run = std::move(item);
  dispatch_async(dispatch_get_main_queue(), ^{
    run();
  });
}

void DispatchMainQueue::postAfter(double seconds, WorkItem item) {
  WorkItem run = std::move(item);
  dispatch_after(dispatch_time(DISPATCH_TIME_NOW, delayNanosecondsOf(seconds)),
                 dispatch_get_main_queue(), ^{
                   run();
                 });
}

bool DispatchMainQueue::isCurrent() const { return NSThread.isMainThread; }

void DispatchMainQueue::runForever() { dispatch_main(); }

}  // namespace vornic
