#include "shell/entry.h"

#include <cstdlib>
#include <utility>

#include "fixed_values.h"
#include "platform/main_queue_check.h"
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

Helper::Helper(Platform& platform)
    : platform(platform), events(platform.json, platform.out, platform.process) {}

void Helper::startUp(std::vector<std::string> commandLine) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(platform.mainQueue);
  platform.out.setLineBuffered();
  values.finalResultTimeout = fixed::finalResultTimeout;
  values.arguments = std::move(commandLine);
  if (values.arguments.size() != 2) events.end("language-not-supported");

  std::shared_ptr<SpeechRecognizer> chosen =
      recognizer(values.arguments[1], platform.speech, platform.system);
  if (!chosen) events.end("language-not-supported");
  if (!chosen->isAvailable()) events.end("service-not-allowed");

  values.session = std::make_unique<Session>(
      SessionServices{platform.audio, platform.speech, platform.mainQueue, events, platform.err,
                      platform.system, platform.process, values.finalResultTimeout});

  // Taken here rather than on the control thread, so that what the host wrote with the start is
  // ordered before the gate's start; on Linux the gate posts that start at once.
  postWrittenControlLines(platform.in, platform.mainQueue, *values.session);
  platform.threads.detach([this] {
    readControlLines(platform.in, platform.mainQueue, *values.session, platform.sleeper,
                     platform.process);
  });

  authorizeSpeech(platform.speech,
                  [this, chosen](bool granted) { afterSpeechPermission(chosen, granted); });
}

void Helper::run(std::vector<std::string> commandLine) {
  startUp(std::move(commandLine));
  platform.mainQueue.runForever();
  std::abort();  // the main queue never returns
}

void runHelperProcess(Platform& platform, int argc, char** argv) {
  static Helper* const helper = new Helper(platform);
  // The helper itself leaves only through _exit, so an exit call comes from a library giving up,
  // such as the recogniser on a corrupt model.
  std::atexit([] { helper->endForLibraryExit(); });
  helper->run({argv, argv + argc});
}

void Helper::afterSpeechPermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted) {
  if (!granted) events.end("not-allowed");
  authorizeMicrophone(platform.microphone, [this, recognizer](bool microphoneGranted) {
    afterMicrophonePermission(recognizer, microphoneGranted);
  });
}

void Helper::afterMicrophonePermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted) {
  if (!granted) events.end("not-allowed");
  platform.mainQueue.post([this, recognizer] { values.session->start(recognizer); });
}

}  // namespace vornic
