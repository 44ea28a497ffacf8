#include "platform/macos/speech_service.h"

#import <Speech/Speech.h>

#include <utility>

#include "platform/macos/framework_conversions.h"
#include "platform/macos/locale_identifiers.h"
#include "platform/macos/recognition_request.h"
#include "platform/macos/speech_recognizer.h"

namespace vornic {

std::vector<SpeechLocale> SpeechFrameworkService::supportedLocales() {
  locales.clear();
  identifiers.clear();
  std::vector<SpeechLocale> supported;
  // The set has no order; the walk's order is the one tag matching sees.
  for (NSLocale* locale in [SFSpeechRecognizer supportedLocales]) {
    std::string identifier = textOf(locale.localeIdentifier.UTF8String);
    locales.push_back(locale);
    identifiers.push_back(identifier);
    supported.push_back(SpeechLocale{std::move(identifier)});
  }
  return supported;
}

std::shared_ptr<SpeechRecognizer> SpeechFrameworkService::makeRecognizer(
    const SpeechLocale& locale) {
  const auto index = indexOfIdentifier(identifiers, locale.identifier);
  if (!index) return nullptr;
  SFSpeechRecognizer* recognizer = [[SFSpeechRecognizer alloc] initWithLocale:locales[*index]];
  if (recognizer == nil) return nullptr;
  return std::make_shared<SpeechFrameworkRecognizer>(recognizer);
}

int SpeechFrameworkService::authorizationStatus() {
  // The framework's values are the helper's: 0 not determined, 3 authorized.
  return static_cast<int>([SFSpeechRecognizer authorizationStatus]);
}

void SpeechFrameworkService::requestAuthorization(std::function<void(int status)> answer) {
  std::function<void(int)> deliver = std::move(answer);
  [SFSpeechRecognizer requestAuthorization:^(SFSpeechRecognizerAuthorizationStatus status) {
    deliver(static_cast<int>(status));
  }];
}

std::shared_ptr<RecognitionRequest> SpeechFrameworkService::makeRequest() {
  return std::make_shared<SpeechFrameworkRequest>();
}

}  // namespace vornic
