// The recogniser of one PocketSphinx model. Making it starts the model's load on a thread of its
// own (pocketsphinx_model.h), so that capture can start at once; its tasks wait for the load.
// Main thread, as every SpeechRecognizer.
#pragma once

#include <memory>

#include "platform/linux/pocketsphinx_speech.h"
#include "platform/linux/speech_models.h"
#include "platform/speech_service.h"

namespace vornic {

class PocketSphinxModel;

class PocketSphinxRecognizer final : public SpeechRecognizer {
 public:
  PocketSphinxRecognizer(SpeechModel model, const PocketSphinxOptions& options);
  ~PocketSphinxRecognizer() override;

  // Whether the model's files can be read now (they may go away after discovery).
  bool isAvailable() const override;
  bool supportsOnDeviceRecognition() const override { return true; }
  std::unique_ptr<RecognitionTask> recognitionTask(std::shared_ptr<RecognitionRequest> request,
                                                   RecognitionResultHandler handler) override;

 private:
  const SpeechModel files;
  const std::shared_ptr<PocketSphinxModel> loaded;
  const double maxUtteranceSeconds;
};

}  // namespace vornic
