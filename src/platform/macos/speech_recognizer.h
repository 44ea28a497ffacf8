// A recogniser of the Speech framework (SFSpeechRecognizer) for one supported locale, and the
// recognition task it runs.
//
// Everything here is called on the main thread. The framework calls a task's result handler on
// the recogniser's operation queue, the main one by default; the handler only converts the result
// and the error to the neutral types and hands them on, and the session posts them to the main
// queue from there.
#pragma once

#import <Speech/Speech.h>

#include <atomic>
#include <memory>
#include <utility>

#include "platform/speech_service.h"

namespace vornic {

class SpeechFrameworkTask final : public RecognitionTask {
 public:
  SpeechFrameworkTask(SFSpeechRecognitionTask* task, std::shared_ptr<std::atomic<bool>> cancelled)
      : task(task), cancelled(std::move(cancelled)) {}

  // The handler drops every call from then on: the framework may still answer a cancelled task,
  // with an error of its own, and the session must not hear of it.
  void cancel() override;

 private:
  SFSpeechRecognitionTask* task;
  std::shared_ptr<std::atomic<bool>> cancelled;
};

class SpeechFrameworkRecognizer final : public SpeechRecognizer {
 public:
  explicit SpeechFrameworkRecognizer(SFSpeechRecognizer* recognizer) : recognizer(recognizer) {}

  bool isAvailable() const override;
  bool supportsOnDeviceRecognition() const override;
  // Takes a request of this backend (SpeechFrameworkRequest); none for any other kind.
  std::unique_ptr<RecognitionTask> recognitionTask(std::shared_ptr<RecognitionRequest> request,
                                                   RecognitionResultHandler handler) override;

 private:
  SFSpeechRecognizer* recognizer;
};

}  // namespace vornic
