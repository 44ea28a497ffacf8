/*
 * Feeds samples to a recognition request and judges the calls that a task's handler recorded.
 * closingResults narrows those calls to the results that end an utterance, and both the segment
 * checks and the joined text build on it. shareInOrder scores recognised text against reference
 * words as a fraction.
 */
#include "linux/pocketsphinx_fixture.h"

#include <sstream>

#include "support/word_matching.h"

namespace vornic::testsupport {

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

double shareInOrder(const std::vector<std::string>& reference, const std::string& recognised) {
  // An empty reference scores 0 instead of dividing by zero.
  if (reference.empty()) return 0;
  return static_cast<double>(wordsInOrder(normalisedWords(recognised), reference)) /
         static_cast<double>(reference.size());
}

void append(RecognitionRequest& request, std::span<const std::int16_t> samples,
            std::uint32_t channels, double rate) {
  for (const auto chunk : inChunks(samples, 1024)) {
    PcmAudioBuffer buffer({rate, channels}, {});
    for (const std::int16_t sample : chunk) {
      // Interleaves the channels: samples 5, 7 on two channels become 5, 5, 7, 7.
      buffer.samples.insert(buffer.samples.end(), channels, sample);
    }
    request.appendAudioPcmBuffer(buffer);
  }
}

std::vector<RecognitionResult> closingResults(const std::vector<Call>& calls) {
  std::vector<RecognitionResult> closing;
  for (const Call& call : calls) {
    if (call.result && call.result->hasSpeechRecognitionMetadata) closing.push_back(*call.result);
  }
  return closing;
}

void expectConsistentSegments(const std::vector<Call>& calls, double audioSeconds) {
  // Kept across results, so a second utterance whose times restart at 0 after a first one with
  // words fails.
  double previousEnd = 0;
  for (const RecognitionResult& result : closingResults(calls)) {
    const Transcription& t = result.bestTranscription;
    EXPECT_EQ(wordsOf(t.formattedString).size(), t.segments.size()) << t.formattedString;
    EXPECT_EQ(t.formattedString.find_first_of("<[+()"), std::string::npos) << t.formattedString;
    for (const TranscriptionSegment& segment : t.segments) {
      // The tiny allowance absorbs rounding in the sum of start and duration.
      EXPECT_GE(segment.timestamp, previousEnd - 1e-9);
      EXPECT_GT(segment.duration, 0);
      previousEnd = segment.timestamp + segment.duration;
    }
  }
  EXPECT_LE(previousEnd, audioSeconds + 0.05);
}

std::string joinedClosingText(const std::vector<Call>& calls) {
  std::string text;
  for (const RecognitionResult& result : closingResults(calls)) {
    // A result without words would otherwise leave a double space.
    if (result.bestTranscription.formattedString.empty()) continue;
    if (!text.empty()) text += ' ';
    text += result.bestTranscription.formattedString;
  }
  return text;
}

}  // namespace vornic::testsupport
