#include "session/session.h"

#include <cstdlib>
#include <utility>

#include "events/error_codes.h"
#include "fixed_values.h"
#include "platform/main_queue_check.h"
#include "session/transcript.h"

namespace vornic {

void appendTapBuffer(RecognitionRequest& request, const AudioBuffer& buffer, double) {
  request.appendAudioPcmBuffer(buffer);
}

Session::Session(SessionServices services)
    : services(services),
      engine(services.audio.makeAudioEngine()),
      request(services.speech.makeRequest()) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
}

void Session::start(std::shared_ptr<SpeechRecognizer> chosen) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  if (current != State::created) return;
  recognizer = std::move(chosen);
  onDevice = recognizer->supportsOnDeviceRecognition();
  configureRequest();
  // Before prepare, so that a change or a loss while capture opens is not missed.
  engine->setConfigurationChangeHandler([this] { configurationChanged(); });
  engine->setCaptureLostHandler([this] { services.mainQueue.post([this] { captureLost(); }); });
  if (!openCapture()) return services.events.end("audio-capture");
  current = State::running;
  startTask();
}

void Session::configureRequest() {
  request->setShouldReportPartialResults(true);
  if (onDevice) request->setRequiresOnDeviceRecognition(true);
  if (services.system.isMacOS13OrLater()) request->setAddsPunctuation(true);
}

bool Session::installTap() {
  AudioInputNode& input = engine->inputNode();
  const AudioFormat format = input.inputFormat(0);
  // !(x > 0) also catches a rate that is not a number.
  if (!(format.sampleRate > 0) || format.channelCount == 0) return false;
  // The tap holds the request itself, not the session.
  input.installTap(0, fixed::tapBufferSize, format,
                   [request = request](const AudioBuffer& buffer, double captureTime) {
                     appendTapBuffer(*request, buffer, captureTime);
                   });
  return true;
}

bool Session::openCapture() {
  if (!installTap()) return false;
  engine->prepare();
  return engine->start();
}

void Session::startTask() {
  task = recognizer->recognitionTask(
      request, [this](std::optional<RecognitionResult> result, std::optional<PlatformError> error) {
        recognitionHandler(std::move(result), std::move(error));
      });
}

void Session::configurationChanged() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  if (current != State::running) return;
  // Once per change: the engine stopped itself, its tap stays installed for the old format.
  engine->inputNode().removeTap(0);
  if (!openCapture()) return services.events.end("audio-capture");
}

void Session::captureLost() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  // created cannot lose what it never opened; in the other two the task's audio is cut short.
  if (current == State::created) return;
  services.events.end("audio-capture");
}

void Session::recognitionHandler(std::optional<RecognitionResult> result,
                                 std::optional<PlatformError> error) {
  services.mainQueue.post([this, result = std::move(result), error = std::move(error)] {
    handleRecognition(result, error);
  });
}

void Session::handleRecognition(const std::optional<RecognitionResult>& result,
                                const std::optional<PlatformError>& error) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  if (result && result->isFinal && current == State::running && !onDevice) {
    return continueAfterFinal(*result);
  }
  if (result) report(*result);
  // A final result is the end asked for, even with an error beside it.
  if (result && result->isFinal) return services.events.endWithoutError();
  if (error) return services.events.end(webSpeechCode(*error, services.err));
}

void Session::stop() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  switch (current) {
    case State::created:
      // Nothing is captured and no task exists, so nothing can still arrive: end now rather than
      // open the microphone after the host asked to stop.
      return services.events.endWithoutError();
    case State::running:
      current = State::stopping;
      engine->stop();
      engine->inputNode().removeTap(0);
      request->endAudio();
      services.mainQueue.postAfter(services.finalResultTimeout, [this] { endAfterTimeout(); });
      return;
    case State::stopping:
      return;  // the first stop's timer bounds the end
  }
}

void Session::endAfterTimeout() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  services.events.endWithoutError();
}

void Session::cancel() {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  if (task) task->cancel();
  services.process.exit(0);
  // exit is [[noreturn]], but GCC does not trust that of a virtual call and would warn.
  std::abort();
}

void Session::continueAfterFinal(const RecognitionResult& result) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  // The event as report writes it; then the whole text is committed, since the next task starts
  // over, with its times from 0 again.
  const StitchStep step = stitch(kept, keptUntil, result);
  services.events.emitResult(step.outputText);
  kept = step.outputText;
  keptUntil = 0;
  // Nothing more of the finished task may reach the session, not even the error of its cancel.
  task->cancel();
  request = services.speech.makeRequest();
  configureRequest();
  // The running engine takes the new tap: the same capture feeds the new request.
  engine->inputNode().removeTap(0);
  installTap();
  startTask();
}

void Session::report(const RecognitionResult& result) {
  VORNIC_ASSERT_ON_MAIN_QUEUE(services.mainQueue);
  const StitchStep step = stitch(kept, keptUntil, result);
  services.events.emitResult(step.outputText);
  if (step.commitUntil) {
    kept = step.outputText;
    keptUntil = *step.commitUntil;
  }
}

}  // namespace vornic
