// The platform the helper runs on, composed by the backend that the build links
// (src/platform/linux or src/platform/macos). main names no platform.
#pragma once

#include "platform/platform.h"

namespace vornic {

// Called once, first thing in main, on the main thread, before any other thread exists. Makes
// every process-wide change the backend needs (standard descriptors, signals, libraries'
// logging), in one place, then composes the services. The platform is never destroyed: the
// process leaves through exit calls while other threads may still use it.
Platform& composePlatform();

}  // namespace vornic
