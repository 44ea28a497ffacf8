// Our speech service decoding a whole recording in this process, driven as the helper drives it:
// the en-us recogniser, one request and task, the samples appended in buffers of 1024 frames as
// fast as they go, then endAudio and the wait for the final result or an error.
#pragma once

#include <optional>
#include <vector>

#include "platform/linux/pocketsphinx_speech.h"
#include "support/recorded_audio.h"

namespace vornic::bench {

struct ServiceDecode {
  std::vector<RecognitionResult> closing;  // the results with metadata (closed utterances)
  std::optional<PlatformError> error;
  double decodeCpuSeconds = 0;  // the decoding thread's CPU time up to its last call
};

// Throws std::runtime_error without an en-us model, or when no final result or error comes
// within two minutes.
ServiceDecode decodeWithService(const testsupport::Samples& samples,
                                const PocketSphinxOptions& options, bool partialResults);

}  // namespace vornic::bench
