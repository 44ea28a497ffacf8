#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "fakes/fake_platform.h"
#include "fixed_values.h"
#include "shell/entry.h"

namespace vornic {
namespace {

using fakes::FakePlatform;
using fakes::ProcessExited;

const std::string endLine = R"({"type":"end"})";
std::string errorLine(const std::string& code) {
  return nlohmann::ordered_json{{"type", "error"}, {"error", code}}.dump();
}

struct EntryTest : testing::Test {
  FakePlatform p;
  Helper helper{p.platform};

  std::vector<std::string> lines() const { return fakes::eventLines(p.out); }
  // Runs the permission service's answer on a thread of its own, as the
  // platform does; a refusal ends the process there.
  void answerOnAnotherThread(const std::function<void()>& answer) {
    std::thread([&] {
      try {
        answer();
      } catch (const ProcessExited&) {
      }
    }).join();
  }
  bool sessionStarted() const { return p.log.contains("engine.start"); }
};

TEST_F(EntryTest, ArgumentCountOtherThanOneIsLanguageNotSupportedWithoutPrompt) {
  for (const std::vector<std::string>& commandLine :
       {std::vector<std::string>{"vornic-speech"},
        std::vector<std::string>{"vornic-speech", "en-US", "fr-FR"}}) {
    FakePlatform fresh;
    Helper freshHelper(fresh.platform);
    EXPECT_THROW(freshHelper.startUp(commandLine), ProcessExited);
    EXPECT_EQ(fakes::eventLines(fresh.out),
              (std::vector<std::string>{errorLine("language-not-supported"), endLine}));
    EXPECT_EQ(fresh.process.statuses(), std::vector<int>{0});
    EXPECT_EQ(fresh.log.calls(), std::vector<std::string>{"out.setLineBuffered"});
    EXPECT_EQ(fresh.in.reads, 0);
  }
}

TEST_F(EntryTest, UnmatchedTagAndUnavailableRecogniserEndBeforeAnyPrompt) {
  EXPECT_THROW(helper.startUp({"vornic-speech", "de-DE"}), ProcessExited);
  EXPECT_EQ(lines(), (std::vector<std::string>{errorLine("language-not-supported"), endLine}));

  FakePlatform unavailable;
  unavailable.speech.recognizerToGive->available = false;
  Helper other(unavailable.platform);
  EXPECT_THROW(other.startUp({"vornic-speech", "en-US"}), ProcessExited);
  EXPECT_EQ(fakes::eventLines(unavailable.out),
            (std::vector<std::string>{errorLine("service-not-allowed"), endLine}));
  for (const FakePlatform* platform : {&p, &unavailable}) {
    EXPECT_FALSE(platform->log.contains("speech.status"));
    EXPECT_FALSE(platform->log.contains("threads.detach"));
    EXPECT_FALSE(platform->log.contains("audio.makeEngine"));
  }
}

TEST_F(EntryTest, StartUpOrderWithBothPermissionsOnRecord) {
  helper.startUp({"vornic-speech", "en-US"});
  EXPECT_EQ(helper.processValues().arguments, (std::vector<std::string>{"vornic-speech", "en-US"}));
  const auto calls = p.log.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "out.setLineBuffered") << "before anything could be written";
  // The control thread posts to a session that exists, and reads before any prompt could open,
  // so that the end of input cancels while one is open; speech is asked first, the microphone
  // second.
  EXPECT_TRUE(p.log.inOrder("speech.makeRequest", "threads.detach"));
  EXPECT_TRUE(p.log.inOrder("threads.detach", "speech.status"));
  EXPECT_TRUE(p.log.inOrder("speech.status", "microphone.status"));
  EXPECT_FALSE(sessionStarted()) << "the start is a main-queue work item";
  EXPECT_EQ(p.mainQueue.runReady(), 1);
  EXPECT_TRUE(sessionStarted());
  EXPECT_TRUE(lines().empty());
}

// The bounded wait a host relies on: after "stop", a final result may still come for just under
// the final-result wait, and the end event comes when it is over at the latest.
TEST_F(EntryTest, AStoppedSessionEndsAtTheLatestTheFinalResultWaitAfterStop) {
  helper.startUp({"vornic-speech", "en-US"});
  p.mainQueue.runReady();  // the session's start
  p.mainQueue.advance(2.0);
  p.mainQueue.post([&] { helper.processValues().session->stop(); });  // as the control thread does
  p.mainQueue.runReady();
  p.mainQueue.advance(fixed::finalResultTimeout - 0.01);
  EXPECT_TRUE(lines().empty()) << "a final result could still come";
  EXPECT_THROW(p.mainQueue.advance(0.01), ProcessExited);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

TEST_F(EntryTest, PermissionGate) {
  // speech status, its answer, microphone status, its answer -> outcome
  struct Case {
    int speechStatus;
    std::optional<int> speechAnswer;
    std::optional<int> microphoneStatus;  // none: never read
    std::optional<bool> microphoneAnswer;
    bool starts;
  };
  const Case cases[] = {
      {3, {}, 3, {}, true},   {3, {}, 0, true, true},  {3, {}, 0, false, false},
      {3, {}, 2, {}, false},  {3, {}, 1, {}, false},   {0, 3, 3, {}, true},
      {0, 3, 0, true, true},  {0, 3, 0, false, false}, {0, 2, {}, {}, false},
      {0, 1, {}, {}, false},  {2, {}, {}, {}, false},  {1, {}, {}, {}, false},
      {4, {}, {}, {}, false}, {3, {}, -1, {}, false},
  };
  for (const Case& c : cases) {
    FakePlatform f;
    Helper s(f.platform);
    f.speech.status = c.speechStatus;
    f.microphone.status = c.microphoneStatus.value_or(3);
    const std::string name = "speech " + std::to_string(c.speechStatus);
    try {
      s.startUp({"vornic-speech", "en-US"});
    } catch (const ProcessExited&) {
    }
    if (c.speechAnswer) {
      ASSERT_TRUE(f.speech.pendingAnswer) << name;
      answerOnAnotherThread([&] { f.speech.pendingAnswer(*c.speechAnswer); });
    }
    if (c.microphoneAnswer) {
      ASSERT_TRUE(f.microphone.pendingAnswer) << name;
      answerOnAnotherThread([&] { f.microphone.pendingAnswer(*c.microphoneAnswer); });
    }
    const auto calls = f.log.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "speech.request"), c.speechStatus == 0)
        << name;
    EXPECT_EQ(f.log.contains("microphone.status"), c.microphoneStatus.has_value()) << name;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "microphone.request"), c.microphoneStatus == 0)
        << name;
    try {
      f.mainQueue.runReady();
    } catch (const ProcessExited&) {
    }
    EXPECT_EQ(f.log.contains("engine.start"), c.starts) << name;
    if (c.starts) {
      EXPECT_TRUE(f.out.lines().empty()) << name;
    } else {
      EXPECT_EQ(fakes::eventLines(f.out),
                (std::vector<std::string>{errorLine("not-allowed"), endLine}))
          << name;
      EXPECT_EQ(f.process.statuses(), std::vector<int>{0}) << name;
    }
  }
}

TEST_F(EntryTest, EndOfInputWhilePromptIsOpenExitsWithoutEvent) {
  p.speech.status = 0;
  helper.startUp({"vornic-speech", "en-US"});
  ASSERT_EQ(p.threads.bodies.size(), 1u);
  // The control thread, input already at its end: it exits even though the main queue, which
  // would run the cancel it posted, never gets to it.
  EXPECT_THROW(p.threads.bodies.front()(), ProcessExited);
  EXPECT_EQ(p.mainQueue.pendingCount(), 1u);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
}

TEST_F(EntryTest, StopWhilePromptIsOpenEndsAtOnceAndNeverOpensTheMicrophone) {
  p.speech.status = 0;
  helper.startUp({"vornic-speech", "en-US"});
  p.mainQueue.post([&] { helper.processValues().session->stop(); });  // as the control thread does
  answerOnAnotherThread([&] { p.speech.pendingAnswer(3); });
  EXPECT_THROW(p.mainQueue.runReady(), ProcessExited);
  EXPECT_EQ(lines(), std::vector<std::string>{endLine});
  EXPECT_FALSE(p.log.contains("input.inputFormat:0"));
  EXPECT_FALSE(p.log.contains("engine.start"));
}

// A host that writes "stop" together with the start, or has already closed its end, gets what it
// asked for and nothing else, though both permissions are on record and the gate posts the start
// at once: the session ends before it would open the microphone.
TEST(EntryWrittenWithTheStart, StopOrEndOfInputComesBeforeTheStart) {
  struct Case {
    std::vector<std::string> written;
    bool ended;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"stop"}, false, {endLine}}, {{"hello", "stop"}, false, {endLine}},
      {{"stop"}, true, {endLine}},  {{}, true, {}},
      {{"Stop"}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.written) + (c.ended ? " then the end" : ""));
    FakePlatform p;
    Helper helper(p.platform);
    p.in = fakes::FakeStandardInput(c.written);
    p.in.writtenAtStart = c.written.size();
    p.in.endWrittenAtStart = c.ended;
    helper.startUp({"vornic-speech", "en-US"});
    EXPECT_THROW(p.mainQueue.runReady(), ProcessExited);
    EXPECT_EQ(fakes::eventLines(p.out), c.expected);
    EXPECT_EQ(p.process.statuses(), std::vector<int>{0});
    EXPECT_FALSE(p.log.contains("input.outputFormat:0"));
    EXPECT_FALSE(p.log.contains("engine.start"));
  }
}

// What comes later is the control thread's: the first look takes only what was there.
TEST_F(EntryTest, LinesWrittenLaterAreLeftToTheControlThread) {
  p.in = fakes::FakeStandardInput({"stop"});
  helper.startUp({"vornic-speech", "en-US"});
  EXPECT_EQ(p.mainQueue.runReady(), 1);
  EXPECT_TRUE(sessionStarted());
  ASSERT_EQ(p.threads.bodies.size(), 1u);
  EXPECT_THROW(p.threads.bodies.front()(), ProcessExited);  // reads the stop, then the end
  EXPECT_EQ(p.mainQueue.pendingCount(), 2u);
}

}  // namespace
}  // namespace vornic
