#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "events/event_stream.h"
#include "fakes/fake_platform.h"
#include "platform/main_queue_check.h"
#include "session/session.h"

namespace vornic {
namespace {

using fakes::FakeAudioBuffer;
using fakes::FakePlatform;
using fakes::makeResult;
using fakes::ProcessExited;

const std::string endLine = R"({"type":"end"})";
std::string resultLine(const std::string& text) {
  return nlohmann::ordered_json{{"type", "result"}, {"text", text}}.dump();
}
std::string errorLine(const std::string& code) {
  return nlohmann::ordered_json{{"type", "error"}, {"error", code}}.dump();
}

// A session on fakes, with the steps that tests take on it.
struct SessionRig {
  FakePlatform p;
  EventStream events{p.json, p.out, p.process};
  double finalResultTimeout = 4.0;
  std::unique_ptr<Session> session;

  void makeSession() {
    session = std::make_unique<Session>(SessionServices{
        p.audio, p.speech, p.mainQueue, events, p.err, p.system, p.process, finalResultTimeout});
  }
  SessionRig() { makeSession(); }

  void startSession() { session->start(p.speech.recognizerToGive); }
  fakes::FakeAudioEngine& engine() { return *p.audio.last; }
  fakes::FakeRecognitionRequest& request() { return *p.speech.lastRequest; }

  // Delivers one handler call as the service would and runs the main queue.
  void deliver(std::optional<RecognitionResult> result, std::optional<PlatformError> error = {}) {
    p.speech.recognizerToGive->handler(std::move(result), std::move(error));
    p.mainQueue.runReady();
  }
  std::vector<std::string> lines() const { return fakes::eventLines(p.out); }
  std::vector<std::string> callsAfter(const std::string& first) const {
    auto calls = p.log.calls();
    auto at = std::find(calls.begin(), calls.end(), first);
    return {at, calls.end()};
  }
};

struct SessionTest : testing::Test, SessionRig {};

#if VORNIC_MAIN_QUEUE_CHECKS
// Only where the check is compiled in: the debug, sanitizer and fuzzing builds (the asan and tsan
// presets run it); the optimised helper has no check to trip.
// Death tests run before the others, while the process has no thread of its own yet.
using SessionDeathTest = SessionTest;

TEST_F(SessionDeathTest, OperationsOffTheMainQueueAbortWhereChecksAreOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::pair<std::string, std::function<void()>>> operations{
      {"start", [&] { startSession(); }},
      {"stop", [&] { session->stop(); }},
      {"cancel", [&] { session->cancel(); }},
  };
  for (const auto& [name, operation] : operations) {
    // A control-like thread calls the session itself instead of posting to the main queue.
    EXPECT_DEATH(std::thread(operation).join(), name + " called off the main queue") << name;
  }
  // Posted, the same call passes the check.
  p.mainQueue.post([&] { session->stop(); });
  EXPECT_THROW(p.mainQueue.runReady(), ProcessExited);
}
#endif  // VORNIC_MAIN_QUEUE_CHECKS

TEST_F(SessionTest, StartSetsFlagsChecksFormatCapturesThenCreatesTheTask) {
  startSession();
  // The flags hold for the first buffer the tap appends, and the task exists only once the
  // engine runs; the order of the other calls is the platform's business.
  for (const char* flag : {"request.partialResults", "request.onDevice", "request.punctuation"}) {
    EXPECT_TRUE(p.log.inOrder(flag, "input.inputFormat:0")) << flag;
  }
  EXPECT_TRUE(p.log.inOrder("input.inputFormat:0", "input.installTap:0"));
  EXPECT_TRUE(p.log.inOrder("engine.prepare", "engine.start"));
  EXPECT_TRUE(p.log.inOrder("engine.start", "recognizer.task"));
  EXPECT_EQ(engine().input.tapBufferSize, 1024u);
  EXPECT_EQ(p.speech.recognizerToGive->taskRequest, p.speech.lastRequest);
  EXPECT_EQ(request().partialResults, true);
  // The tap appends the engine's own buffer straight to the request, posting nothing.
  const FakeAudioBuffer captured;
  engine().input.tap(captured, 0.0);
  EXPECT_EQ(request().appendedBuffers(), 1u);
  EXPECT_EQ(request().lastAppended(), &captured);
  EXPECT_EQ(p.mainQueue.pendingCount(), 0u);
  EXPECT_TRUE(lines().empty());
}

TEST_F(SessionTest, OnDeviceAndPunctuationOnlyWhereAvailable) {
  struct Case {
    bool onDeviceSupported, macOS13;
  };
  for (const Case c :
       {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    p.speech.recognizerToGive->onDevice = c.onDeviceSupported;
    p.system.macOS13 = c.macOS13;
    makeSession();
    startSession();
    EXPECT_EQ(request().onDevice, c.onDeviceSupported ? std::optional(true) : std::nullopt);
    EXPECT_EQ(request().punctuation, c.macOS13 ? std::optional(true) : std::nullopt);
  }
}

TEST_F(SessionTest, UnusableInputFormatEndsWithAudioCaptureBeforeAnythingIsInstalled) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const AudioFormat format :
       {AudioFormat{0, 1}, AudioFormat{16000, 0}, AudioFormat{-8000, 1}, AudioFormat{nan, 1}}) {
    FakePlatform fresh;
    EventStream freshEvents(fresh.json, fresh.out, fresh.process);
    fresh.audio.format = format;
    Session s(SessionServices{fresh.audio, fresh.speech, fresh.mainQueue, freshEvents, fresh.err,
                              fresh.system, fresh.process, finalResultTimeout});
    EXPECT_THROW(s.start(fresh.speech.recognizerToGive), ProcessExited);
    EXPECT_EQ(fakes::eventLines(fresh.out),
              (std::vector<std::string>{errorLine("audio-capture"), endLine}));
    EXPECT_EQ(fresh.process.statuses(), std::vector<int>{0});
    EXPECT_FALSE(fresh.log.contains("input.installTap:0"));
    EXPECT_FALSE(fresh.log.contains("engine.start"));
    EXPECT_EQ(fresh.speech.lastRequest->partialResults, true) << "flags come before the check";
  }
}

TEST_F(SessionTest, EngineThatFailsToStartEndsWithAudioCaptureAndNoTask) {
  p.audio.startSucceeds = false;
  makeSession();
  EXPECT_THROW(startSession(), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{errorLine("audio-capture"), endLine}));
  EXPECT_FALSE(p.log.contains("recognizer.task"));
  EXPECT_TRUE(p.err.writes().empty());
}

TEST_F(SessionTest, RecognizerOutlivesItsTask) {
  // The start work item holds the only other reference, and lets it go once start returns.
  auto recognizer = std::exchange(p.speech.recognizerToGive, nullptr);
  session->start(std::move(recognizer));
  EXPECT_FALSE(p.log.contains("recognizer.destroyed"));
  session.reset();
  EXPECT_EQ(callsAfter("task.destroyed"),
            (std::vector<std::string>{"task.destroyed", "recognizer.destroyed"}));
}

TEST_F(SessionTest, HandlerOnlyPostsAndTheMainQueueReports) {
  startSession();
  std::thread serviceThread([&] { p.speech.recognizerToGive->handler(makeResult("hello"), {}); });
  serviceThread.join();
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(p.mainQueue.runReady(), 1);
  EXPECT_EQ(lines(), std::vector<std::string>{resultLine("hello")});
}

TEST_F(SessionTest, PartialResultWithErrorReportsResultThenErrorThenEnd) {
  startSession();
  EXPECT_THROW(deliver(makeResult("hello"), PlatformError{"kAFAssistantErrorDomain", 1110}),
               ProcessExited);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{resultLine("hello"), errorLine("no-speech"), endLine}));
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

TEST_F(SessionTest, UnlistedErrorIsNetworkWithItsDiagnosticLine) {
  startSession();
  EXPECT_THROW(deliver(std::nullopt, PlatformError{"kLSRErrorDomain", 1110}), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{errorLine("network"), endLine}));
  EXPECT_EQ(p.err.writes(), std::vector<std::string>{"kLSRErrorDomain 1110\n"});
}

TEST_F(SessionTest, FinalResultWithErrorEndsWithoutReportingTheError) {
  startSession();
  EXPECT_THROW(deliver(makeResult("done", {}, false, true), PlatformError{"x", 1}), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{resultLine("done"), endLine}));
  EXPECT_TRUE(p.err.writes().empty());
}

TEST_F(SessionTest, CallWithNeitherResultNorErrorChangesNothing) {
  startSession();
  deliver(std::nullopt, std::nullopt);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(p.process.statuses().empty());
}

TEST_F(SessionTest, StopEndsCaptureBeforeTheAudioAndArmsTheTimer) {
  startSession();
  session->stop();
  EXPECT_EQ(callsAfter("engine.stop"),
            (std::vector<std::string>{"engine.stop", "input.removeTap:0", "request.endAudio"}));
  EXPECT_FALSE(engine().input.tap) << "no buffer reaches the request after stop";
  p.mainQueue.advance(3.999);
  EXPECT_TRUE(lines().empty());
  EXPECT_THROW(p.mainQueue.advance(0.001), ProcessExited);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

TEST_F(SessionTest, FinalResultBeforeTheTimerEndsTheProcess) {
  startSession();
  session->stop();
  p.mainQueue.advance(1.0);
  EXPECT_THROW(deliver(makeResult("hello there", {{0.2, 0.5}}, true, true)), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{resultLine("hello there"), endLine}));
}

// What each operation means in each state: the platform calls it makes, the events it writes,
// and either the end of the process or the state it leaves. The ends are not a state: the
// process is gone. The engine's two handlers exist only from start, so created has no
// configuration change or lost capture.
using State = Session::State;

struct Transition {
  State from;
  std::string operation;
  std::vector<std::string> calls;
  std::vector<std::string> events;
  std::optional<State> to;  // none: the process ended, with status 0
};

const std::vector<std::string> startCalls{
    "request.partialResults", "request.onDevice",    "request.punctuation", "engine.observeChanges",
    "engine.observeLoss",     "input.inputFormat:0", "input.installTap:0",  "engine.prepare",
    "engine.start",           "recognizer.task"};
const std::vector<std::string> stopCalls{"engine.stop", "input.removeTap:0", "request.endAudio"};
const std::vector<std::string> restartCalls{"input.removeTap:0", "input.inputFormat:0",
                                            "input.installTap:0", "engine.prepare", "engine.start"};

const std::vector<Transition> transitions{
    {State::created, "start", startCalls, {}, State::running},
    {State::created, "stop", {}, {endLine}, std::nullopt},
    {State::created, "cancel", {}, {}, std::nullopt},

    {State::running, "start", {}, {}, State::running},
    {State::running, "stop", stopCalls, {}, State::stopping},
    {State::running, "cancel", {"task.cancel"}, {}, std::nullopt},
    {State::running, "configuration change", restartCalls, {}, State::running},
    {State::running, "capture lost", {}, {errorLine("audio-capture"), endLine}, std::nullopt},
    {State::running, "partial result", {}, {resultLine("so")}, State::running},
    {State::running, "final result", {}, {resultLine("so"), endLine}, std::nullopt},
    {State::running, "error", {}, {errorLine("no-speech"), endLine}, std::nullopt},

    {State::stopping, "start", {}, {}, State::stopping},
    // Within the first stop's bound: no second round of calls, no second timer.
    {State::stopping, "stop", {}, {}, State::stopping},
    {State::stopping, "cancel", {"task.cancel"}, {}, std::nullopt},
    {State::stopping, "configuration change", {}, {}, State::stopping},
    // A loss the engine reported before the stop took hold: the audio was cut short.
    {State::stopping, "capture lost", {}, {errorLine("audio-capture"), endLine}, std::nullopt},
    {State::stopping, "partial result", {}, {resultLine("so")}, State::stopping},
    {State::stopping, "final result", {}, {resultLine("so"), endLine}, std::nullopt},
    {State::stopping, "error", {}, {errorLine("no-speech"), endLine}, std::nullopt},
    {State::stopping, "stop timer", {}, {endLine}, std::nullopt},
};

TEST_F(SessionTest, EachOperationInEachState) {
  const std::map<std::string, std::function<void(SessionRig&)>> operations{
      {"start", [](SessionRig& t) { t.startSession(); }},
      {"stop", [](SessionRig& t) { t.session->stop(); }},
      {"cancel", [](SessionRig& t) { t.session->cancel(); }},
      {"configuration change", [](SessionRig& t) { t.engine().configurationChanged(); }},
      {"capture lost",
       [](SessionRig& t) {
         t.engine().captureLost();
         t.p.mainQueue.runReady();
       }},
      {"partial result", [](SessionRig& t) { t.deliver(makeResult("so")); }},
      {"final result", [](SessionRig& t) { t.deliver(makeResult("so", {}, false, true)); }},
      {"error",
       [](SessionRig& t) {
         t.deliver(std::nullopt, PlatformError{"kAFAssistantErrorDomain", 1110});
       }},
      {"stop timer", [](SessionRig& t) { t.p.mainQueue.advance(t.finalResultTimeout); }},
  };
  for (const Transition& c : transitions) {
    SessionRig t;
    if (c.from != State::created) t.startSession();
    if (c.from == State::stopping) t.session->stop();
    ASSERT_EQ(t.session->state(), c.from);
    const std::string name = std::to_string(static_cast<int>(c.from)) + " " + c.operation;
    const std::size_t callsBefore = t.p.log.calls().size();
    const std::size_t linesBefore = t.lines().size();
    const std::vector<double> timersBefore = t.p.mainQueue.deadlines();

    bool ended = false;
    try {
      operations.at(c.operation)(t);
    } catch (const ProcessExited& exited) {
      ended = true;
      EXPECT_EQ(exited.status, 0) << name;
    }

    const auto calls = t.p.log.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(callsBefore), calls.end()),
              c.calls)
        << name;
    const auto lines = t.lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(linesBefore), lines.end()),
              c.events)
        << name;
    EXPECT_EQ(ended, !c.to) << name;
    if (c.to) {
      EXPECT_EQ(t.session->state(), *c.to) << name;
      // stop arms the one timer; nothing else adds one.
      const std::vector<double> expectedTimers = c.from == State::running && c.operation == "stop"
                                                     ? std::vector<double>{4.0}
                                                     : timersBefore;
      EXPECT_EQ(t.p.mainQueue.deadlines(), expectedTimers) << name;
    }
  }
}

// The repeated stop changes nothing: the first stop's timer ends the helper at its deadline.
TEST_F(SessionTest, StopAgainKeepsTheFirstStopsBound) {
  startSession();
  session->stop();
  p.mainQueue.advance(1.5);
  session->stop();
  EXPECT_EQ(p.mainQueue.deadlines(), std::vector<double>{4.0});
  EXPECT_THROW(p.mainQueue.advance(2.5), ProcessExited);
  EXPECT_EQ(p.mainQueue.now(), 4.0);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
}

// The engine reports a lost capture on a thread of its own: the handler only posts, and the
// main queue ends the helper.
TEST_F(SessionTest, LostCaptureOnlyPostsAndTheMainQueueEndsWithAudioCapture) {
  startSession();
  EXPECT_TRUE(p.log.inOrder("engine.observeLoss", "engine.prepare"));
  std::thread engineThread([&] { engine().captureLost(); });
  engineThread.join();
  EXPECT_TRUE(lines().empty());
  EXPECT_THROW(p.mainQueue.runReady(), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{errorLine("audio-capture"), endLine}));
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

// Before start nothing is captured and no task exists, so nothing can still arrive: the end
// comes at once, and the microphone is never opened after the host asked to stop.
TEST_F(SessionTest, StopBeforeStartEndsAtOnceWithoutTouchingCapture) {
  EXPECT_THROW(session->stop(), ProcessExited);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
  EXPECT_FALSE(p.log.contains("engine.stop"));
  EXPECT_FALSE(p.log.contains("request.endAudio"));
  EXPECT_EQ(p.mainQueue.pendingCount(), 0u);
}

TEST_F(SessionTest, StopArmsTheTimerWithTheTimeoutTheSessionWasGiven) {
  finalResultTimeout = 0.5;
  makeSession();
  startSession();
  session->stop();
  EXPECT_EQ(p.mainQueue.deadlines(), std::vector<double>{0.5});
}

TEST_F(SessionTest, CancelBeforeTheTaskExitsAtOnceWithoutEvent) {
  EXPECT_THROW(session->cancel(), ProcessExited);
  EXPECT_FALSE(p.log.contains("task.cancel"));
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

TEST_F(SessionTest, CancelCancelsTheTaskAndLeavesCaptureAlone) {
  startSession();
  EXPECT_THROW(session->cancel(), ProcessExited);
  EXPECT_TRUE(p.log.contains("task.cancel"));
  EXPECT_FALSE(p.log.contains("engine.stop"));
  EXPECT_TRUE(lines().empty());
}

// A change of the audio hardware (headphones plugged in, a headset switching profile) stops the
// engine. The session watches for it from before the engine is prepared, so that a change while
// capture opens is not missed.
TEST_F(SessionTest, ConfigurationChangesAreWatchedFromBeforeCaptureIsPrepared) {
  startSession();
  EXPECT_TRUE(p.log.inOrder("engine.observeChanges", "engine.prepare"));
  EXPECT_TRUE(engine().configurationChanged);
}

// While the input still has a usable format, capture restarts on the same request: the host sees
// nothing of it and the transcript goes on.
TEST_F(SessionTest, ConfigurationChangeWithTheInputStillThereRestartsCaptureOnTheSameRequest) {
  startSession();
  deliver(makeResult("hello"));
  const auto requestBefore = p.speech.lastRequest;
  engine().input.format = {24000, 2};  // the new device's format
  const std::size_t callsBefore = p.log.calls().size();
  engine().configurationChanged();
  const auto calls = p.log.calls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(callsBefore), calls.end()),
            (std::vector<std::string>{"input.removeTap:0", "input.inputFormat:0",
                                      "input.installTap:0", "engine.prepare", "engine.start"}));
  EXPECT_EQ(p.speech.lastRequest, requestBefore) << "no new request";
  const FakeAudioBuffer captured({24000, 2});
  engine().input.tap(captured, 0.0);
  EXPECT_EQ(request().lastAppended(), &captured);
  deliver(makeResult("hello there"));
  EXPECT_EQ(lines(), (std::vector<std::string>{resultLine("hello"), resultLine("hello there")}));
  EXPECT_TRUE(p.process.statuses().empty());
}

// "audio-capture" only when the input is gone or capture cannot start again.
TEST_F(SessionTest, ConfigurationChangeEndsWithAudioCaptureWhenTheInputIsGoneOrWillNotRestart) {
  struct Case {
    AudioFormat format;
    bool restarts;
  };
  for (const Case c : {Case{{0, 0}, true}, Case{{48000, 0}, true}, Case{{48000, 1}, false}}) {
    FakePlatform fresh;
    EventStream freshEvents(fresh.json, fresh.out, fresh.process);
    Session s(SessionServices{fresh.audio, fresh.speech, fresh.mainQueue, freshEvents, fresh.err,
                              fresh.system, fresh.process, finalResultTimeout});
    s.start(fresh.speech.recognizerToGive);
    fresh.audio.last->input.format = c.format;
    fresh.audio.last->startSucceeds = c.restarts;
    EXPECT_THROW(fresh.audio.last->configurationChanged(), ProcessExited);
    EXPECT_EQ(fakes::eventLines(fresh.out),
              (std::vector<std::string>{errorLine("audio-capture"), endLine}));
    EXPECT_EQ(fresh.process.statuses(), std::vector<int>{0});
  }
}

// Once the host has stopped capture, a change has nothing to restart.
TEST_F(SessionTest, ConfigurationChangeAfterStopRestartsNothing) {
  startSession();
  session->stop();
  const std::size_t callsBefore = p.log.calls().size();
  engine().configurationChanged();
  EXPECT_EQ(p.log.calls().size(), callsBefore);
  EXPECT_FALSE(engine().input.tap);
  EXPECT_THROW(p.mainQueue.advance(4.0), ProcessExited);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
}

// Recognition that is not on the device ends each task with a final result after about a minute
// of audio. While capture runs, the session goes on with a new request and task on the same
// capture, and the transcript goes on too; the host's stop ends it as always.
TEST_F(SessionTest, ServerBasedFinalResultBeforeStopGoesOnWithANewTaskOnTheSameCapture) {
  p.speech.recognizerToGive->onDevice = false;
  makeSession();
  startSession();
  const auto firstRequest = p.speech.lastRequest;
  deliver(makeResult("Hello world.", {{0.4, 0.3}, {1.2, 0.5}}, true));
  deliver(makeResult("Hello world. How are you?", {{55.0, 0.5}}, true, true));
  EXPECT_TRUE(p.process.statuses().empty()) << "the helper goes on";
  EXPECT_TRUE(p.log.contains("task.cancel")) << "nothing more of the finished task";
  EXPECT_FALSE(p.log.contains("engine.stop"));
  // A new request, set up as the first, now takes the captured audio and has its own task.
  ASSERT_NE(p.speech.lastRequest, firstRequest);
  EXPECT_EQ(p.speech.recognizerToGive->taskRequest, p.speech.lastRequest);
  EXPECT_EQ(request().partialResults, true);
  EXPECT_EQ(request().punctuation, true);
  EXPECT_EQ(request().onDevice, std::nullopt);
  const FakeAudioBuffer captured;
  engine().input.tap(captured, 0.0);
  EXPECT_EQ(request().lastAppended(), &captured);
  EXPECT_EQ(firstRequest->appendedBuffers(), 0u);
  // The new task's times start again at 0 and its text starts over: both join the transcript.
  deliver(makeResult("fine", {{0.2, 0.3}}));
  deliver(makeResult("Fine.", {{0.2, 0.3}}, true));
  session->stop();
  EXPECT_THROW(deliver(makeResult("Fine.", {{0.2, 0.3}}, true, true)), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         resultLine("Hello world."), resultLine("Hello world. How are you?"),
                         resultLine("Hello world. How are you? fine"),
                         resultLine("Hello world. How are you? Fine."),
                         resultLine("Hello world. How are you? Fine."), endLine}));
}

// Only a final result before stop, and only for recognition off the device, goes on: on the
// device there is no such limit, after stop the final result is the one asked for, and an error
// stays an error.
TEST_F(SessionTest, OtherEndingsOfATaskStillEndTheHelper) {
  struct Case {
    const char* name;
    bool onDevice;
    bool stopFirst;
    std::optional<PlatformError> error;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {"on the device", true, false, std::nullopt, {resultLine("done"), endLine}},
      {"after stop", false, true, std::nullopt, {resultLine("done"), endLine}},
      {"an error",
       false,
       false,
       PlatformError{"kAFAssistantErrorDomain", 1110},
       {errorLine("no-speech"), endLine}},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    EventStream freshEvents(fresh.json, fresh.out, fresh.process);
    fresh.speech.recognizerToGive->onDevice = c.onDevice;
    Session s(SessionServices{fresh.audio, fresh.speech, fresh.mainQueue, freshEvents, fresh.err,
                              fresh.system, fresh.process, finalResultTimeout});
    s.start(fresh.speech.recognizerToGive);
    if (c.stopFirst) s.stop();
    if (c.error) {
      fresh.speech.recognizerToGive->handler(std::nullopt, c.error);
    } else {
      fresh.speech.recognizerToGive->handler(makeResult("done", {}, false, true), std::nullopt);
    }
    EXPECT_THROW(fresh.mainQueue.runReady(), ProcessExited) << c.name;
    EXPECT_EQ(fakes::eventLines(fresh.out), c.expected) << c.name;
    const auto calls = fresh.log.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "speech.makeRequest"), 1) << c.name;
  }
}

// The recogniser's results, one after another, and the running transcript
// each must produce.
struct StitchStepCase {
  RecognitionResult result;
  std::string expected;
};

void runScenario(SessionTest& t, const std::vector<StitchStepCase>& steps) {
  t.startSession();
  std::vector<std::string> expected;
  for (const StitchStepCase& step : steps) {
    expected.push_back(resultLine(step.expected));
    if (step.result.isFinal) {
      EXPECT_THROW(t.deliver(step.result), ProcessExited);
      expected.push_back(endLine);
    } else {
      t.deliver(step.result);
    }
  }
  EXPECT_EQ(t.lines(), expected);
}

TEST_F(SessionTest, TwoUtterancesThenARedeliveredFinalChunk) {
  runScenario(*this,
              {
                  {makeResult("hello"), "hello"},
                  {makeResult("hello world"), "hello world"},
                  {makeResult("Hello world.", {{0.4, 0.3}, {1.2, 0.5}}, true), "Hello world."},
                  {makeResult("how"), "Hello world. how"},
                  {makeResult("how are you"), "Hello world. how are you"},
                  {makeResult("How are you?", {{3.0, 0.2}, {3.3, 0.2}, {3.6, 0.6}}, true),
                   "Hello world. How are you?"},
                  {makeResult("How are you?", {{3.0, 0.2}, {3.6, 0.6}}, true, true),
                   "Hello world. How are you?"},
              });
}

TEST_F(SessionTest, ServiceThatDoesNotStartOverAndEmptyPartials) {
  runScenario(*this, {
                         {makeResult(""), ""},
                         {makeResult("Hello world.", {{0.0, 1.0}}, true), "Hello world."},
                         {makeResult("Hello world. How"), "Hello world. How"},
                         {makeResult(""), "Hello world."},
                         {makeResult("Hello world. How", {}, false, true), "Hello world. How"},
                     });
}

TEST_F(SessionTest, NothingCommitsWithoutMetadataSoLaterTextJoinsTheOldKept) {
  runScenario(*this, {
                         {makeResult("one", {{0.0, 0.5}}, true), "one"},
                         {makeResult("two", {{1.0, 0.5}}), "one two"},
                         {makeResult("three", {{2.0, 0.5}}), "one three"},
                         {makeResult("three", {{2.0, 0.5}}), "one three"},
                         {makeResult("", {}, false, true), "one"},
                     });
}

}  // namespace
}  // namespace vornic
