// The Linux backend's composition with decoder settings of the caller's choosing, for a helper
// built to decode otherwise (bench/: the untuned helper). composePlatform (platform/backend.h)
// passes the helper's own, tuning::liveDecoderSettings.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vornic {

// As composePlatform: once, first thing in main, on the main thread. decoderSettings are
// PocketSphinx command-line words; empty: the library's own settings.
Platform& composeLinuxPlatform(std::string decoderSettings);

}  // namespace vornic
