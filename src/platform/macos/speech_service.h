// The speech service on macOS: the Speech framework's supported locales, recognisers, speech
// permission and buffer requests.
//
// Called on the main thread (speech_service.h has the order), except requestAuthorization's
// answer, which the framework delivers on a thread of its own.
#pragma once

#import <Foundation/Foundation.h>

#include <string>
#include <vector>

#include "platform/speech_service.h"

namespace vornic {

class SpeechFrameworkService final : public SpeechService {
 public:
  std::vector<SpeechLocale> supportedLocales() override;
  // Creates the recogniser for the very NSLocale object that supportedLocales reported with this
  // identifier. None for an identifier it did not report, or when the framework refuses.
  std::shared_ptr<SpeechRecognizer> makeRecognizer(const SpeechLocale& locale) override;
  int authorizationStatus() override;
  void requestAuthorization(std::function<void(int status)> answer) override;
  std::shared_ptr<RecognitionRequest> makeRequest() override;

 private:
  // The locales of the last supportedLocales call, each beside the identifier reported for it.
  std::vector<NSLocale*> locales;
  std::vector<std::string> identifiers;
};

}  // namespace vornic
