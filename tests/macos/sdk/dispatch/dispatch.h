// Our own declarations of the dispatch functions that src/platform/macos uses, written from
// Apple's public documentation for the Linux syntax check only (scripts/check-macos-sources). On a
// Mac the real SDK replaces them. Under Objective-C, dispatch objects are Objective-C objects that
// ARC retains and releases, as here.
#pragma once

#include <stdint.h>

#import <objc/NSObject.h>

@protocol OS_dispatch_object <NSObject>
@end
@protocol OS_dispatch_queue <OS_dispatch_object>
@end
@protocol OS_dispatch_queue_serial <OS_dispatch_queue>
@end
@protocol OS_dispatch_queue_main <OS_dispatch_queue_serial>
@end

typedef NSObject<OS_dispatch_queue>* dispatch_queue_t;
typedef NSObject<OS_dispatch_queue_main>* dispatch_queue_main_t;
typedef void (^dispatch_block_t)(void);
typedef uint64_t dispatch_time_t;

#define DISPATCH_TIME_NOW (0ull)
#define NSEC_PER_SEC 1000000000ull

#pragma clang assume_nonnull begin

#ifdef __cplusplus
extern "C" {
#endif

// The SDK defines this one inline, returning the main queue object; a declaration serves here.
dispatch_queue_main_t dispatch_get_main_queue(void);
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta);

#ifdef __cplusplus
}
#endif

#pragma clang assume_nonnull end
