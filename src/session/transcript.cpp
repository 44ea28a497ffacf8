#include "session/transcript.h"

#include "platform/text.h"

namespace vornic {

bool beginsWithText(std::string_view text, std::string_view prefix) {
  // UTF-8 is prefix-free, so a byte prefix of NFC text is a prefix of its
  // characters, taken as code points: "q" still begins "q" followed by a mark
  // that has no precomposed form with it.
  return std::string_view(toNfc(text)).starts_with(toNfc(prefix));
}

StitchStep stitch(std::string_view kept, double keptUntil, const RecognitionResult& result) {
  const std::string& newText = result.bestTranscription.formattedString;
  const auto& segments = result.bestTranscription.segments;
  const bool closesUtterance = result.hasSpeechRecognitionMetadata;

  if (closesUtterance) {
    const double chunkStart = segments.empty() ? 0.0 : segments.front().timestamp;
    if (keptUntil > chunkStart) return {std::string(kept), std::nullopt};  // stale
  }

  std::string output;
  if (kept.empty() || beginsWithText(newText, kept)) {
    output = newText;
  } else if (newText.empty()) {
    output = kept;
  } else {
    output.reserve(kept.size() + 1 + newText.size());
    output.append(kept).append(" ").append(newText);
  }

  std::optional<double> commitUntil;
  if (closesUtterance && !segments.empty()) {
    commitUntil = segments.back().timestamp + segments.back().duration;
  }
  return {std::move(output), commitUntil};
}

}  // namespace vornic
