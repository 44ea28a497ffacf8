/*
 * Answers which locales can be recognised and builds the objects that do it. Locales and
 * recognisers both come from one list of models, found on first use, so a locale that was offered
 * can be matched again by its identifier.
 */
#include "platform/linux/pocketsphinx_speech.h"

#include <utility>

#include "platform/linux/pocketsphinx_recognizer.h"
#include "platform/linux/pocketsphinx_request.h"
#include "platform/linux/speech_models.h"

namespace vornic {

PocketSphinxSpeechService::PocketSphinxSpeechService(std::filesystem::path modelRoot,
                                                     PocketSphinxOptions options)
    : modelRoot(std::move(modelRoot)), options(std::move(options)) {}

PocketSphinxSpeechService::~PocketSphinxSpeechService() = default;

const std::vector<SpeechModel>& PocketSphinxSpeechService::models() {
  // Once: discovery reads each model's dictionary whole, and start-up asks twice.
  if (!discovered) discovered = findSpeechModels(modelRoot);
  // The list is set once and not replaced, so the reference stays valid as long as the service.
  return *discovered;
}

std::vector<SpeechLocale> PocketSphinxSpeechService::supportedLocales() {
  std::vector<SpeechLocale> locales;
  for (const SpeechModel& model : models()) locales.push_back({model.identifier});
  return locales;
}

std::shared_ptr<SpeechRecognizer> PocketSphinxSpeechService::makeRecognizer(
    const SpeechLocale& locale) {
  for (const SpeechModel& model : models()) {
    if (model.identifier == locale.identifier) {
      // Each call makes a new recogniser and so starts another load of the model; callers should
      // keep the one they get.
      return std::make_shared<PocketSphinxRecognizer>(model, options);
    }
  }
  // No model has exactly this identifier; there is no fallback to a similar locale.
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
