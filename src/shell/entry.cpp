#include "shell/entry.h"

#include <cstdlib>
#include <utility>

#include "selection/language_tag.h"
#include "shell/control_channel.h"

namespace vornic {

void authorizeSpeech(SpeechService& speech, std::function<void(bool)> granted) {
  const int status = speech.authorizationStatus();
  if (status == permissionAuthorized) {
    granted(true);
  } else if (status == permissionNotDetermined) {
    speech.requestAuthorization(
        [granted = std::move(granted)](int answer) { granted(answer == permissionAuthorized); });
  } else {
    granted(false);
  }
}

void authorizeMicrophone(CapturePermission& microphone, std::function<void(bool)> granted) {
  const int status = microphone.authorizationStatus();
  if (status == permissionAuthorized) {
    granted(true);
  } else if (status == permissionNotDetermined) {
    microphone.requestAccess(std::move(granted));
  } else {
    granted(false);
  }
}

Shell::Shell(Platform& platform)
    : platform(platform), events(platform.json, platform.out, platform.process) {}

void Shell::startUp(std::vector<std::string> commandLine) {
  platform.out.setLineBuffered();
  finalResultTimeout = 4.0;
  arguments = std::move(commandLine);
  if (arguments.size() != 2) events.end("language-not-supported");

  std::shared_ptr<SpeechRecognizer> chosen =
      recognizer(arguments[1], platform.speech, platform.system);
  if (!chosen) events.end("language-not-supported");
  if (!chosen->isAvailable()) events.end("service-not-allowed");

  session = std::make_unique<Session>(
      SessionServices{platform.audio, platform.speech, platform.mainQueue, events, platform.err,
                      platform.system, platform.process, finalResultTimeout});

  platform.threads.detach([this] {
    readControlLines(platform.in, platform.mainQueue, *session, platform.clock, platform.process);
  });

  authorizeSpeech(platform.speech,
                  [this, chosen](bool granted) { afterSpeechPermission(chosen, granted); });
}

void Shell::run(std::vector<std::string> commandLine) {
  startUp(std::move(commandLine));
  platform.mainQueue.runForever();
  std::abort();  // the main queue never returns
}

void Shell::afterSpeechPermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted) {
  if (!granted) events.end("not-allowed");
  authorizeMicrophone(platform.microphone, [this, recognizer](bool microphoneGranted) {
    afterMicrophonePermission(recognizer, microphoneGranted);
  });
}

void Shell::afterMicrophonePermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted) {
  if (!granted) events.end("not-allowed");
  platform.mainQueue.post([this, recognizer] { session->start(recognizer); });
}

}  // namespace vornic
