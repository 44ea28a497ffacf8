// Platform recognition errors to Web Speech API error codes.
#pragma once

#include <string>

#include "platform/speech_service.h"
#include "platform/streams.h"

namespace vornic {

// Main queue only: the session calls it in its result step, which checks the
// thread. Errors without a code of their own map to "network" and leave one
// diagnostic line "<domain> <code>\n" on standard error.
std::string webSpeechCode(const PlatformError& error, StandardError& diagnostics);

}  // namespace vornic
