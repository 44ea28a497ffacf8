// The entry: argument check, recogniser choice, the session, the control
// thread and the permission gate (speech first, microphone second).
//
// Threads: start-up runs on the main thread. Permission answers arrive on the
// services' threads and the continuations run there; the only thing they hand
// to the main queue is the session start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "events/event_stream.h"
#include "platform/platform.h"
#include "session/session.h"

namespace vornic {

// Calls granted(true) at once when authorized, asks the user when not yet
// determined (the answer may come on another thread), else granted(false).
void authorizeSpeech(SpeechService& speech, std::function<void(bool)> granted);
void authorizeMicrophone(CapturePermission& microphone, std::function<void(bool)> granted);

// The process-wide values, set on the main thread at start-up before any thread starts.
struct ProcessValues {
  double finalResultTimeout = 0;  // seconds; handed to the session, whose stop reads it
  std::vector<std::string> arguments;
  std::unique_ptr<Session> session;  // stored once, never replaced
};

// The helper's process: start-up, the permission gate and the process-wide values.
class Helper {
 public:
  explicit Helper(Platform& platform);
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // Start-up up to the permission gate; returns with the main queue not yet
  // running (or not at all when start-up ended the process).
  void startUp(std::vector<std::string> commandLine);
  // startUp, then the main queue for the rest of the process's life.
  [[noreturn]] void run(std::vector<std::string> commandLine);

  // For a platform library that ends the process on its own (PocketSphinx
  // calls exit on a model it cannot read): the host still gets an error and
  // the end event, and status 0. Any thread.
  [[noreturn]] void endForLibraryExit() { events.end("service-not-allowed"); }

  // What start-up stored: read-only, for checks of start-up and for driving the session as the
  // control thread's work items do.
  const ProcessValues& processValues() const { return values; }

 private:
  void afterSpeechPermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted);
  void afterMicrophonePermission(std::shared_ptr<SpeechRecognizer> recognizer, bool granted);

  Platform& platform;
  EventStream events;
  ProcessValues values;
};

// The process's main, given the platform that the backend composed: makes the one Helper and runs
// it. Neither is ever destroyed: the process leaves through exit calls that do not unwind, while
// other threads may still be using them. Main thread.
[[noreturn]] void runHelperProcess(Platform& platform, int argc, char** argv);

}  // namespace vornic
