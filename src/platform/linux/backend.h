// The Linux backend's composition with speech options of the caller's choosing, for a helper
// built to decode otherwise (bench/: the untuned helper). composePlatform (platform/backend.h)
// passes the defaults, which are the helper's own tuning.
#pragma once

#include "platform/linux/pocketsphinx_speech.h"
#include "platform/platform.h"

namespace vornic {

// As composePlatform: once, first thing in main, on the main thread.
Platform& composeLinuxPlatform(PocketSphinxOptions speechOptions);

}  // namespace vornic
