// Our speech service decoding whole recordings in this process, driven as the helper drives it:
// the en-us recogniser, one request and task per recording, the samples appended in buffers of
// 1024 frames as fast as they go, then endAudio and the wait for the final result or an error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/pocketsphinx_speech.h"
#include "support/recorded_audio.h"

namespace vornic::bench {

struct ServiceDecode {
  std::vector<RecognitionResult> closing;  // the results with metadata (closed utterances)
  // Per closed utterance, the last partial result's text before it closed: what the live
  // decoder showed of it before its final text.
  std::vector<std::string> lastPartials;
  std::optional<PlatformError> error;
  double decodeCpuSeconds = 0;  // the decoding thread's CPU time up to its last call

  // The closed utterances' texts in order, space-separated.
  std::string transcript() const;
  // The same of lastPartials.
  std::string shownTranscript() const;
};

// One service and recogniser (one model load) for any number of recordings in turn.
class ServiceDecoder {
 public:
  // Throws std::runtime_error without an en-us model.
  explicit ServiceDecoder(const PocketSphinxOptions& options);
  // Throws std::runtime_error when no final result or error comes within two minutes.
  ServiceDecode decode(const testsupport::Samples& samples, bool partialResults);

 private:
  PocketSphinxSpeechService service;
  std::shared_ptr<SpeechRecognizer> recognizer;
};

inline ServiceDecode decodeWithService(const testsupport::Samples& samples,
                                       const PocketSphinxOptions& options, bool partialResults) {
  return ServiceDecoder(options).decode(samples, partialResults);
}

}  // namespace vornic::bench
