// Transcript stitching over random result sequences: every output begins, canonically, with the
// committed text; keptUntil never decreases; a stale chunk changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "session/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornic::fuzzing::FuzzInput input(data, size);
  std::string kept;
  double keptUntil = 0;
  while (!input.empty()) {
    vornic::RecognitionResult result;
    const std::uint8_t flags = input.byte();
    result.hasSpeechRecognitionMetadata = (flags & 1) != 0;
    // Often the text so far plus more, as a service that does not start over gives it.
    result.bestTranscription.formattedString = (flags & 2) ? kept + input.text() : input.text();
    // Segments in time order with durations not negative, as the service promises.
    double at = input.seconds();
    for (std::size_t i = 0, n = (flags >> 2) % 4; i < n; ++i) {
      const double duration = input.seconds();
      result.bestTranscription.segments.push_back({at, duration});
      at += duration + input.seconds();
    }

    const vornic::StitchStep step = vornic::stitch(kept, keptUntil, result);
    if (!vornic::beginsWithText(step.outputText, kept)) std::abort();
    const auto& segments = result.bestTranscription.segments;
    const double chunkStart = segments.empty() ? 0.0 : segments.front().timestamp;
    if (result.hasSpeechRecognitionMetadata && keptUntil > chunkStart) {
      if (step.outputText != kept || step.commitUntil) std::abort();  // stale
    }
    if (step.commitUntil) {
      if (*step.commitUntil < keptUntil) std::abort();
      kept = step.outputText;
      keptUntil = *step.commitUntil;
    }
  }
  return 0;
}
