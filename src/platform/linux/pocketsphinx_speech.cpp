#include "platform/linux/pocketsphinx_speech.h"

#include <fstream>
#include <utility>

#include "platform/linux/pocketsphinx_model.h"
#include "platform/linux/pocketsphinx_request.h"
#include "platform/linux/pocketsphinx_task.h"
#include "platform/linux/speech_models.h"

namespace vornic {
namespace {

namespace fs = std::filesystem;

bool readable(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

class PocketSphinxRecognizer final : public SpeechRecognizer {
 public:
  PocketSphinxRecognizer(SpeechModel model, const PocketSphinxOptions& options)
      : files(model),
        loaded(std::make_shared<PocketSphinxModel>(std::move(model), options.decoderSettings)),
        maxUtteranceSeconds(options.maxUtteranceSeconds) {}

  bool isAvailable() const override {
    return readable(files.acousticModel / "mdef") && readable(files.languageModel) &&
           readable(files.dictionary);
  }

  bool supportsOnDeviceRecognition() const override { return true; }

  std::unique_ptr<RecognitionTask> recognitionTask(std::shared_ptr<RecognitionRequest> request,
                                                   RecognitionResultHandler handler) override {
    // Requests come from the same service; anything else makes the task fail.
    return std::make_unique<PocketSphinxTask>(
        loaded, std::dynamic_pointer_cast<PocketSphinxRequest>(std::move(request)),
        std::move(handler), maxUtteranceSeconds);
  }

 private:
  const SpeechModel files;
  const std::shared_ptr<PocketSphinxModel> loaded;
  const double maxUtteranceSeconds;
};

}  // namespace

PocketSphinxSpeechService::PocketSphinxSpeechService(std::filesystem::path modelRoot,
                                                     PocketSphinxOptions options)
    : modelRoot(std::move(modelRoot)), options(std::move(options)) {}

PocketSphinxSpeechService::~PocketSphinxSpeechService() = default;

std::vector<SpeechLocale> PocketSphinxSpeechService::supportedLocales() {
  std::vector<SpeechLocale> locales;
  for (SpeechModel& model : findSpeechModels(modelRoot)) {
    locales.push_back({std::move(model.identifier)});
  }
  return locales;
}

std::shared_ptr<SpeechRecognizer> PocketSphinxSpeechService::makeRecognizer(
    const SpeechLocale& locale) {
  for (SpeechModel& model : findSpeechModels(modelRoot)) {
    if (model.identifier == locale.identifier) {
      return std::make_shared<PocketSphinxRecognizer>(std::move(model), options);
    }
  }
  return nullptr;
}

int PocketSphinxSpeechService::authorizationStatus() { return permissionAuthorized; }

void PocketSphinxSpeechService::requestAuthorization(std::function<void(int status)> answer) {
  answer(permissionAuthorized);
}

std::shared_ptr<RecognitionRequest> PocketSphinxSpeechService::makeRequest() {
  return std::make_shared<PocketSphinxRequest>();
}

}  // namespace vornic
