#include "platform/macos/thread_starter.h"

#import <Foundation/Foundation.h>

#include <utility>

namespace vornic {

void FoundationThreadStarter::detach(std::function<void()> body) {
  std::function<void()> run = std::move(body);
  [NSThread detachNewThreadWithBlock:^{
    run();
  }];
}

}  // namespace vornic
