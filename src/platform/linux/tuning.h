// The Linux backend's tuning: capture format and server wait, and how the decoder is fed and set.
// The helper reads none of it at run time; the logic's own values are in fixed_values.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornic::tuning {

// Capture: mono at the acoustic model's rate (Debian's English model is 16 kHz), which the sound
// server converts to from whatever the microphone delivers. A task fails on audio at another rate.
inline constexpr std::uint32_t captureSampleRate = 16000;  // Hz

// How long a sound server may take to answer one request before the engine gives up on it.
inline constexpr std::uint32_t serverAnswerSeconds = 3;

// Samples per decoder call: 64 ms at 16 kHz, so that partial results and cancellation stay
// prompt even when buffers arrive in a burst (the backlog of the model load).
inline constexpr std::size_t decoderFeedSamples = 1024;

// An utterance still open after this much speech (steady noise can keep it open) is closed.
inline constexpr double maxUtteranceSeconds = 30.0;

// The decoder settings the helper decodes with, as PocketSphinx command-line words: the
// library's own settings but for the first pass's language weight (the library's is 6.5). Partial
// results come from the first pass as it goes, each utterance's final text from the later passes
// when it closes. Why this weight, and what the other candidates cost, is measured in
// bench/README.md ("The settings chosen").
inline constexpr std::string_view liveDecoderSettings = "-lw 5.5";

}  // namespace vornic::tuning
