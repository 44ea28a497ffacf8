// The one recognition session: captures the microphone into a buffer request,
// runs the recognition task on it, and turns its results into one running
// transcript on the event stream.
//
// States, one transition per operation (State below): created until start,
// running while capture feeds the task, stopping once the host has stopped it.
// The process ends from any state; the ends are not a state of their own.
//
// A final result ends the helper, except one that recognition off the device
// delivers while running: that service ends each task after about a minute of
// audio, so the session goes on with a new request and task on the same
// capture and keeps the transcript, until the host stops it. A change of the
// audio hardware that stops the engine restarts capture on the same request
// while the input is still there; a lost capture ends with "audio-capture".
//
// Threads: every operation runs on the main queue (checked on entry, see
// platform/main_queue_check.h), and so does every read and write of the fields.
// The tap callback (audio thread) touches only the request; the result handler
// (the service's thread) and the capture-lost handler (the engine's) only post
// to the main queue. None needs a lock.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "events/event_stream.h"
#include "platform/platform.h"

namespace vornic {

// What a session needs of the process, handed in once.
struct SessionServices {
  AudioEngineFactory& audio;
  SpeechService& speech;
  MainQueue& mainQueue;
  EventStream& events;
  StandardError& err;
  SystemInfo& system;
  ProcessExit& process;
  // Seconds: the process-wide value, set at start-up before the session is made and never
  // changed, so the session keeps a copy.
  double finalResultTimeout;
};

// The tap callback: appends the buffer and nothing else. Audio thread.
void appendTapBuffer(RecognitionRequest& request, const AudioBuffer& buffer, double captureTime);

class Session {
 public:
  explicit Session(SessionServices services);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  enum class State {
    created,   // nothing captured, no task
    running,   // capture feeds the request, the task recognises it
    stopping,  // capture stopped, audio ended, the stop timer armed
  };

  // created: either leaves the session running, or ends the process with "audio-capture".
  // Otherwise nothing: a session starts once.
  void start(std::shared_ptr<SpeechRecognizer> recognizer);
  // created: writes the end event and exits at once. running: stops capture, ends the request's
  // audio, arms the stop timer and goes to stopping. stopping: nothing, the first stop's timer
  // already bounds the end.
  void stop();
  // Any state: cancels the task when there is one and exits 0 without an event.
  [[noreturn]] void cancel();

  State state() const { return current; }

 private:
  // A change of the audio hardware stopped the engine. running: restarts capture once on the same
  // request, or ends with "audio-capture" when the input is gone or will not restart. Otherwise
  // nothing: after stop there is no capture to restart.
  void configurationChanged();
  // The engine's capture broke for good. running, and stopping (the loss came before the stop
  // took hold, so the audio is cut short): ends with "audio-capture".
  void captureLost();
  // The result handler: runs on the service's thread and only posts.
  void recognitionHandler(std::optional<RecognitionResult> result,
                          std::optional<PlatformError> error);
  void handleRecognition(const std::optional<RecognitionResult>& result,
                         const std::optional<PlatformError>& error);
  void configureRequest();
  // Installs the tap that feeds the current request; false, with nothing installed, when the
  // input has no usable format.
  bool installTap();
  // Installs the tap, prepares and starts the engine; false when the input has no usable format
  // or the engine does not start.
  bool openCapture();
  void startTask();
  // Recognition off the device: the service ends each task after about a minute of audio.
  void continueAfterFinal(const RecognitionResult& result);
  [[noreturn]] void endAfterTimeout();
  // Writes the running transcript with the result; does not end the process.
  void report(const RecognitionResult& result);

  SessionServices services;
  std::unique_ptr<AudioEngine> engine;
  std::shared_ptr<RecognitionRequest> request;  // replaced only when a new task goes on
  // Held for as long as its task: the caller lets go once start returns, and a service may stop a
  // task whose recogniser is gone. Declared before the task, so it also outlives its destruction.
  std::shared_ptr<SpeechRecognizer> recognizer;
  std::unique_ptr<RecognitionTask> task;
  State current = State::created;
  bool onDevice = false;  // the task recognises on the device, without the server's limit
  std::string kept;       // the committed transcript
  double keptUntil = 0;   // seconds of audio that kept covers
};

}  // namespace vornic
