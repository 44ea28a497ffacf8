#include "platform/macos/speech_recognizer.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/macos/framework_conversions.h"
#include "platform/macos/recognition_request.h"

namespace vornic {
namespace {

RecognitionResult neutralResultOf(SFSpeechRecognitionResult* result) {
  SFTranscription* best = result.bestTranscription;
  std::vector<TranscriptionSegment> segments;
  segments.reserve(best.segments.count);
  for (SFTranscriptionSegment* segment in best.segments) {
    segments.push_back(TranscriptionSegment{segment.timestamp, segment.duration});
  }
  return recognitionResultOf(best.formattedString.UTF8String, std::move(segments),
                             result.speechRecognitionMetadata != nil, result.isFinal);
}

}  // namespace

void SpeechFrameworkTask::cancel() {
  cancelled->store(true);
  [task cancel];
}

bool SpeechFrameworkRecognizer::isAvailable() const { return recognizer.isAvailable; }

bool SpeechFrameworkRecognizer::supportsOnDeviceRecognition() const {
  return recognizer.supportsOnDeviceRecognition;
}

std::unique_ptr<RecognitionTask> SpeechFrameworkRecognizer::recognitionTask(
    std::shared_ptr<RecognitionRequest> request, RecognitionResultHandler handler) {
  auto* ours = dynamic_cast<SpeechFrameworkRequest*>(request.get());
  if (ours == nullptr) return nullptr;

  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  // The block holds the neutral handler and the flag, nothing of this object: the framework keeps
  // it for as long as the task may answer.
  RecognitionResultHandler deliver = std::move(handler);
  SFSpeechRecognitionTask* task = [recognizer
      recognitionTaskWithRequest:ours->object()
                   resultHandler:^(SFSpeechRecognitionResult* _Nullable result,
                                   NSError* _Nullable error) {
                     if (cancelled->load()) return;
                     std::optional<RecognitionResult> neutralResult;
                     if (result != nil) neutralResult = neutralResultOf(result);
                     std::optional<PlatformError> neutralError;
                     if (error != nil) {
                       neutralError = platformErrorOf(error.domain.UTF8String, error.code);
                     }
                     deliver(std::move(neutralResult), std::move(neutralError));
                   }];
  return std::make_unique<SpeechFrameworkTask>(task, std::move(cancelled));
}

}  // namespace vornic
