// Errors of the offline speech service (the Linux recogniser), in a domain of
// their own so that they never collide with the platform's Speech domains.
#pragma once

#include <cstdint>
#include <string_view>

namespace vornic::offlineSpeech {

inline constexpr std::string_view errorDomain = "VornicOfflineSpeechErrorDomain";

inline constexpr std::int64_t noSpeechError = 1;          // no speech by the end of audio
inline constexpr std::int64_t modelUnavailableError = 3;  // the model could not be loaded
inline constexpr std::int64_t decoderFailedError = 4;     // the decoder rejected audio

}  // namespace vornic::offlineSpeech
