/*
 * Recognises the main thread by comparing kernel ids, with no stored state.
 */
#include "platform/linux/main_queue.h"

#include <unistd.h>

namespace vornic {

bool LinuxMainQueue::isCurrent() const { return gettid() == getpid(); }

}  // namespace vornic
