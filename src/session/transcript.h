// Stitching the recogniser's results into one running transcript.
//
// The recogniser may start its text over after closing an utterance (a result
// with metadata). The closed text is committed together with the audio time
// it reaches, later text is joined onto it, and a re-delivered chunk that
// starts before that time is not appended twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/speech_service.h"

namespace vornic {

struct StitchStep {
  std::string outputText;             // the whole running transcript to report
  std::optional<double> commitUntil;  // set when outputText becomes the kept text
};

// Pure: kept and keptUntil are the committed transcript and where it ends.
StitchStep stitch(std::string_view kept, double keptUntil, const RecognitionResult& result);

// Whether text begins with prefix, comparing characters up to canonical
// equivalence (NFC on both sides), case-sensitively.
bool beginsWithText(std::string_view text, std::string_view prefix);

}  // namespace vornic
