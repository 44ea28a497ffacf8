#include "platform/macos/main_queue.h"

#include <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>
#include <dispatch/dispatch.h>

#include <utility>

#include "platform/macos/dispatch_delay.h"

namespace vornic {
namespace {

constexpr CFTimeInterval keepAliveSeconds = 1e10;  // about 317 years

}  // namespace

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

void DispatchMainQueue::runForever() {
  // CFRunLoopRun returns when its mode has no source or timer left, or when something stops the
  // loop. A timer that is not due for centuries keeps the default mode from being empty, and the
  // loop is entered again should it return all the same.
  CFRunLoopTimerRef keepAlive = CFRunLoopTimerCreateWithHandler(
      kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + keepAliveSeconds, keepAliveSeconds, 0, 0,
      ^(CFRunLoopTimerRef){
      });
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), keepAlive, kCFRunLoopDefaultMode);
  CFRelease(keepAlive);  // the run loop holds it
  for (;;) CFRunLoopRun();
}

}  // namespace vornic
