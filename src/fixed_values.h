// The helper's fixed values. It reads no configuration: apart from the language tag on its
// command line, every number that shapes its behaviour is here. The Linux backend's own tuning
// (capture format, decoder settings) is in platform/linux/tuning.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornic::fixed {

// How long a stopped session waits for the recogniser's final result before it ends without it.
// Start-up sets the process-wide value finalResultTimeout (shell/entry.h) to it, and the session
// made from those values arms its stop timer with it.
inline constexpr double finalResultTimeout = 4.0;  // seconds

// Frames per buffer that the session's tap asks of the audio engine: a request, not a promise.
// The Linux engine delivers exactly this; AVAudioEngine documents a supported range of 100 to
// 400 ms for a tap's buffers (1024 frames are 21 ms at 48 kHz) and picks its own size.
inline constexpr std::uint32_t tapBufferSize = 1024;

// Only "stop" matters on standard input, so longer lines are cut to this length as they are read
// and can never grow memory.
inline constexpr std::size_t maxControlLineLength = 64;

// How long the end of input waits for the main thread to run the cancel it posted before the
// control thread ends the process itself.
inline constexpr double cancelGrace = 0.05;  // seconds

}  // namespace vornic::fixed
