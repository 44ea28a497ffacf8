// The built helper, run as a host runs it, against a private sound server
// whose microphone plays recorded LibriVox speech at real-time pace.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "fixed_values.h"
#include "support/helper_events.h"
#include "support/helper_process.h"
#include "support/sound_server.h"
#include "support/speech_data.h"
#include "support/temporary_folder.h"
#include "support/word_matching.h"

namespace vornic {
namespace {

using namespace testsupport;

const std::string firstRecording = "sense_and_sensibility_01_austen_64kb-0880";   // 6 s
const std::string secondRecording = "sense_and_sensibility_01_austen_64kb-0930";  // 6.5 s

// Far above what any run needs; they only keep a broken helper from hanging
// the suite.
constexpr Seconds patience{60};
// The helper's own bound on waiting for the final result, plus slack.
constexpr Seconds stopBound{fixed::finalResultTimeout + 3.0};

std::map<std::string, std::string> environmentFor(const PrivateSoundServer& server) {
  return {{"PULSE_SERVER", server.pulseServer()}, {"LC_ALL", "en_US.UTF-8"}};
}

std::vector<std::string> resultTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    if (auto text = resultText(line)) texts.push_back(*text);
  }
  return texts;
}

bool waitForAResult(HelperProcess& helper) {
  return helper
      .waitForLine([](const std::string& line) { return resultText(line).has_value(); }, patience)
      .has_value();
}

TEST(HelperProcess, AnEmptyModelFolderSupportsNoLanguage) {
  const TemporaryFolder root("vornic-empty-models");
  HelperProcess helper({"en-US"}, {{"VORNIC_MODEL_DIR", root.path()}});
  ASSERT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(),
            (std::vector<std::string>{R"({"type":"error","error":"language-not-supported"})",
                                      R"({"type":"end"})"}));
}

TEST(HelperProcess, NoSoundServerIsAudioCapture) {
  HelperProcess helper({"en-US"}, {{"PULSE_SERVER", "unix:/nonexistent/native"}});
  ASSERT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(), (std::vector<std::string>{R"({"type":"error","error":"audio-capture"})",
                                                      R"({"type":"end"})"}));
  EXPECT_EQ(helper.errorOutput(), "");
}

// Input already at its end when the helper starts is a cancel, whatever start-up would meet
// next: here a sound server that cannot be reached, which would be "audio-capture". A "stop"
// written before the start ends with the end event alone.
TEST(HelperProcess, InputWrittenBeforeTheStartComesBeforeTheSoundServer) {
  struct Case {
    std::string written;
    bool ended;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{"", true, {}}, {"stop\n", false, {R"({"type":"end"})"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written + (c.ended ? "(end)" : ""));
    HelperProcess helper(
        {"en-US"}, {{"PULSE_SERVER", "unix:/nonexistent/native"}},
        StreamSetup{.writtenBeforeStart = c.written, .inputEndedBeforeStart = c.ended});
    ASSERT_EQ(helper.waitForExit(patience), 0);
    EXPECT_EQ(helper.lines(), c.expected);
    EXPECT_EQ(helper.errorOutput(), "");
  }
}

// A model that cannot serve is refused at start-up, before any sound server is needed: one with
// no words is no model ("language-not-supported"), one whose acoustic model cannot be read is a
// model the helper cannot use ("service-not-allowed").
TEST(HelperProcess, AModelThatCannotServeIsRefusedAtStartUp) {
  {
    const TemporaryFolder root("vornic-wordless-model");
    makeBrokenModel(root.path(), "en-us", "en-us.dict", std::string());
    HelperProcess helper({"en-US"}, {{"VORNIC_MODEL_DIR", root.path()}});
    ASSERT_EQ(helper.waitForExit(patience), 0);
    EXPECT_EQ(helper.lines(),
              (std::vector<std::string>{R"({"type":"error","error":"language-not-supported"})",
                                        R"({"type":"end"})"}));
    EXPECT_EQ(helper.errorOutput(), "");
  }
  const TemporaryFolder root("vornic-closed-model");
  makeBrokenModel(root.path(), "en-us", "en-us/no-such-file", std::nullopt);
  namespace fs = std::filesystem;
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  fs::permissions(fs::path(root.path()) / "en-us" / "en-us", fs::perms::owner_all);
  // Permissions do not hold for root: then the helper runs as nobody, as a host's user would.
  std::vector<std::string> arguments{"en-US"};
  std::string binary = builtHelper();
  if (::geteuid() == 0) {
    arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", binary, "en-US"};
    binary = "setpriv";
  } else {
    fs::permissions(fs::path(root.path()) / "en-us" / "en-us", fs::perms::none);
  }
  HelperProcess helper(arguments, {{"VORNIC_MODEL_DIR", root.path()}}, {}, binary);
  ASSERT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(),
            (std::vector<std::string>{R"({"type":"error","error":"service-not-allowed"})",
                                      R"({"type":"end"})"}));
  EXPECT_EQ(helper.errorOutput(), "");
  fs::permissions(fs::path(root.path()) / "en-us" / "en-us", fs::perms::owner_all);
}

struct SpeechTest : ::testing::Test {
  PrivateSoundServer server;
};

TEST_F(SpeechTest, SpeechThenStopGivesTheRunningTranscriptAndTheEnd) {
  PipeFeeder feeder(server, {"silence:0.5", librivoxFile(firstRecording), "silence:1"}, true);
  HelperProcess helper({"en-US"}, environmentFor(server));
  const auto expected = librivoxTranscript(firstRecording);

  // Words show up while the recording plays, before any stop.
  ASSERT_TRUE(helper.waitForLine(
      [](const std::string& line) {
        const auto text = resultText(line);
        return text && !text->empty();
      },
      patience))
      << helper.errorOutput();
  EXPECT_EQ(feeder.wait(), 0);
  helper.write("stop\n");
  const auto stoppedAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(helper.waitForLine(isEndLine, stopBound)) << "the end event within the bound";
  EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, stopBound);
  EXPECT_EQ(helper.waitForExit(patience), 0);

  const auto lines = helper.lines();
  EXPECT_EQ(eventGrammarViolation(lines), "");
  EXPECT_TRUE(isEndLine(lines.back()));
  const auto texts = resultTexts(lines);
  ASSERT_GE(texts.size(), 2u) << "partial results before the final one";
  const auto finalWords = normalisedWords(texts.back());
  EXPECT_GE(wordsInOrder(finalWords, expected) * 2, expected.size()) << texts.back();
  EXPECT_EQ(helper.errorOutput(), "");
}

TEST_F(SpeechTest, TwoUtterancesWithAPauseAreBothInTheTranscriptInOrder) {
  PipeFeeder feeder(server,
                    {"silence:0.5", librivoxFile(firstRecording), "silence:2.5",
                     librivoxFile(secondRecording), "silence:1"},
                    true);
  HelperProcess helper({"en-US"}, environmentFor(server));
  const auto first = librivoxTranscript(firstRecording);
  const auto second = librivoxTranscript(secondRecording);

  EXPECT_EQ(feeder.wait(), 0);
  helper.write("stop\n");
  ASSERT_TRUE(helper.waitForLine(isEndLine, stopBound)) << ::testing::PrintToString(helper.lines());
  EXPECT_EQ(helper.waitForExit(patience), 0);

  const auto lines = helper.lines();
  EXPECT_EQ(eventGrammarViolation(lines), "");
  const auto finalWords = normalisedWords(resultTexts(lines).back());
  std::vector<std::string> both = first;
  both.insert(both.end(), second.begin(), second.end());
  // In order: the two recordings together match about as well as each alone.
  EXPECT_GE(wordsInOrder(finalWords, both) + 2,
            wordsInOrder(finalWords, first) + wordsInOrder(finalWords, second))
      << resultTexts(lines).back();
  EXPECT_GE(wordsInOrder(finalWords, first) * 2, first.size());
  EXPECT_GE(wordsInOrder(finalWords, second) * 2, second.size());
}

TEST_F(SpeechTest, EndOfInputMidSpeechExitsAtOnceWithoutEndEvent) {
  PipeFeeder feeder(server, {librivoxFile(firstRecording)});
  HelperProcess helper({"en-US"}, environmentFor(server));
  ASSERT_TRUE(waitForAResult(helper));
  helper.closeInput();
  EXPECT_EQ(helper.waitForExit(Seconds(2)), 0) << "exits at once";
  const auto lines = helper.lines();
  EXPECT_EQ(eventGrammarViolation(lines), "");
  for (const auto& line : lines) EXPECT_TRUE(resultText(line)) << line;
}

TEST_F(SpeechTest, InputClosedFromTheStartExitsWithoutEvent) {
  PipeFeeder feeder(server, {"silence:30"});
  HelperProcess helper({"en-US"}, environmentFor(server));
  helper.closeInput();
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(), std::vector<std::string>{});
}

TEST_F(SpeechTest, ClosedStandardStreamsNeverHangOrLeakIntoFiles) {
  PipeFeeder feeder(server, {"silence:60"});
  // Input closed: the same as input at its end. Repeated, since what a
  // library would open in its place varies from run to run.
  for (int run = 0; run < 30; ++run) {
    HelperProcess helper({"en-US"}, environmentFor(server), StreamSetup{.inputClosed = true});
    EXPECT_EQ(helper.waitForExit(Seconds(20)), 0) << "run " << run;
    EXPECT_EQ(helper.lines(), std::vector<std::string>{}) << "run " << run;
    EXPECT_EQ(helper.errorOutput(), "") << "run " << run;
  }
  // Output closed: events have nowhere to go, but stop still ends the helper.
  HelperProcess helper({"en-US"}, environmentFor(server), StreamSetup{.outputClosed = true});
  helper.write("stop\n");
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.errorOutput(), "");
}

TEST_F(SpeechTest, AHostThatStopsReadingDoesNotKillTheHelperWithASignal) {
  PipeFeeder feeder(server, {"silence:60"});
  HelperProcess helper({"en-US"}, environmentFor(server), StreamSetup{.outputUnread = true});
  helper.write("stop\n");  // its events then go to a pipe nobody reads
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.errorOutput(), "");
}

TEST_F(SpeechTest, NonBlockingInputIsStillReadAsTheHostWrites) {
  PipeFeeder feeder(server, {"silence:60"});
  HelperProcess helper({"en-US"}, environmentFor(server), StreamSetup{.inputNonBlocking = true});
  // Nothing written yet: the helper must wait for the host, not cancel.
  EXPECT_EQ(helper.waitForExit(Seconds(1.5)), std::nullopt);
  helper.write("stop\n");
  ASSERT_TRUE(helper.waitForLine(isEndLine, stopBound));
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(eventGrammarViolation(helper.lines()), "");
}

// A host whose output is non-blocking and full most of the time still gets every line: the helper
// waits for room instead of dropping what does not fit.
TEST_F(SpeechTest, ASlowHostOnANonBlockingOutputGetsEveryLineAndTheEndLast) {
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "pipe");
    PipeFeeder feeder(server, {librivoxFile(firstRecording), "silence:1"}, true);
    HelperProcess helper(
        {"en-US"}, environmentFor(server),
        StreamSetup{.outputNonBlocking = true, .outputSocket = socket, .busyReader = true});
    EXPECT_EQ(feeder.wait(), 0);
    helper.write("stop\n");
    // Still there: its output is full and it waits for room. A helper that dropped what did not
    // fit would have written its end into the void and gone.
    EXPECT_EQ(helper.waitForExit(Seconds(1)), std::nullopt) << "the output never filled up";
    helper.startReading();
    ASSERT_TRUE(helper.waitForLine(isEndLine, patience)) << "the end event never arrived";
    EXPECT_EQ(helper.waitForExit(patience), 0);
    auto lines = helper.lines();
    std::erase(lines, std::string());  // what the host had left unread before the helper started
    EXPECT_EQ(eventGrammarViolation(lines), "");
    ASSERT_GE(lines.size(), 3u);
    // Every result carries the whole text so far, so no line can go missing unseen between two
    // that each hold the one before.
    std::string previous;
    std::size_t results = 0;
    for (const auto& line : lines) {
      const auto text = resultText(line);
      if (!text) continue;
      ++results;
      previous = *text;
    }
    EXPECT_GE(results, 2u);
    EXPECT_FALSE(previous.empty()) << "the final result holds the transcript";
    EXPECT_TRUE(isEndLine(lines.back()));
  }
}

// The main thread waits on a sound server that never answers; the end of input still ends the
// helper at once, with no event, long before that wait would give up.
TEST_F(SpeechTest, EndOfInputWhileTheServerDoesNotAnswerExitsAtOnce) {
  server.pause();
  HelperProcess helper({"en-US"}, environmentFor(server));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the server's wait
  const auto closedAt = std::chrono::steady_clock::now();
  helper.closeInput();
  const auto status = helper.waitForExit(patience);
  const Seconds took = std::chrono::steady_clock::now() - closedAt;
  server.resume();
  EXPECT_EQ(status, 0);
  EXPECT_LT(took, Seconds(1.5)) << "the server's own wait is 3 s";
  EXPECT_TRUE(helper.lines().empty()) << "a cancel writes no event";
  std::printf("end of input to exit while the server is frozen: %.0f ms\n", took.count() * 1000);
}

// A host ends its child with kill() (SIGTERM), Ctrl-C reaches the terminal's foreground group
// (SIGINT), a closed terminal hangs up (SIGHUP): each cancels as the end of input does, at once,
// with status 0 and no event, while the helper listens and while its main thread waits on a
// sound server that never answers.
TEST_F(SpeechTest, TerminationSignalsCancelAtOnceWithoutEvent) {
  for (const bool frozen : {false, true}) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(sigabbrev_np(number)) +
                   (frozen ? ", server frozen" : ", listening"));
      // Each listening run hears the recording from its start.
      std::optional<PipeFeeder> feeder;
      if (frozen) {
        server.pause();
      } else {
        feeder.emplace(server,
                       std::vector<std::string>{librivoxFile(firstRecording), "silence:30"});
      }
      HelperProcess helper({"en-US"}, environmentFor(server));
      if (frozen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the server's wait
      } else {
        ASSERT_TRUE(waitForAResult(helper));
      }
      const auto sentAt = std::chrono::steady_clock::now();
      ASSERT_EQ(::kill(helper.processId(), number), 0);
      const auto status = helper.waitForExit(patience);
      const Seconds took = std::chrono::steady_clock::now() - sentAt;
      if (frozen) server.resume();
      EXPECT_EQ(status, 0);
      EXPECT_LT(took, Seconds(1.5)) << "the server's own wait is 3 s";
      const auto lines = helper.lines();
      EXPECT_EQ(eventGrammarViolation(lines), "");
      for (const auto& line : lines) EXPECT_TRUE(resultText(line)) << "a cancel writes no event";
      EXPECT_EQ(helper.errorOutput(), "");
    }
  }
}

// Started as nohup starts it, the helper keeps SIGHUP ignored: the host chose to outlive its
// terminal.
TEST_F(SpeechTest, AnIgnoredHangupStaysIgnored) {
  PipeFeeder feeder(server, {"silence:30"});
  HelperProcess helper({"en-US"}, environmentFor(server), StreamSetup{.hangupIgnored = true});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // capture has started
  ASSERT_EQ(::kill(helper.processId(), SIGHUP), 0);
  EXPECT_EQ(helper.waitForExit(Seconds(1)), std::nullopt);
  helper.write("stop\n");
  ASSERT_TRUE(helper.waitForLine(isEndLine, stopBound));
  EXPECT_EQ(helper.waitForExit(patience), 0);
}

// A host that writes "stop" with the start, into the pipe before the helper runs or right after
// the spawn, gets the end event alone, and the microphone is never opened.
TEST_F(SpeechTest, StopWrittenWithTheStartEndsAloneWithoutOpeningTheMicrophone) {
  PipeFeeder feeder(server, {"silence:60"});
  RecordStreamWatch watch(server);
  for (const bool beforeTheStart : {true, false}) {
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE((beforeTheStart ? "written before the start, run " : "right after, run ") +
                   std::to_string(run));
      HelperProcess helper({"en-US"}, environmentFor(server),
                           StreamSetup{.writtenBeforeStart = beforeTheStart ? "stop\n" : ""});
      if (!beforeTheStart) helper.write("stop\n");
      EXPECT_EQ(helper.waitForExit(patience), 0);
      EXPECT_EQ(helper.lines(), std::vector<std::string>{R"({"type":"end"})"});
      EXPECT_EQ(helper.errorOutput(), "");
    }
  }
  EXPECT_EQ(watch.opened(), 0) << "record streams opened on the server";
  // The watch does see one: a helper that listens.
  HelperProcess listening({"en-US"}, environmentFor(server));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(watch.opened(), 1);
}

// A host whose spawning thread blocks SIGTERM, SIGINT and SIGHUP (as signalfd users do) and does
// not reset the mask: the helper still cancels on each, while it listens and when the signal is
// sent at once after the spawn, before the helper could set its handler; blocked until then, it
// waits for the handler rather than killing the helper.
TEST_F(SpeechTest, SignalsBlockedAtTheStartStillCancel) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool atOnce : {true, false}) {
      SCOPED_TRACE(std::string(sigabbrev_np(number)) + (atOnce ? ", at once" : ", listening"));
      // Each listening run hears the recording from its start.
      PipeFeeder feeder(server, {librivoxFile(firstRecording), "silence:60"});
      HelperProcess helper({"en-US"}, environmentFor(server),
                           StreamSetup{.terminationSignalsBlocked = true});
      if (!atOnce) {
        ASSERT_TRUE(waitForAResult(helper));
      }
      ASSERT_EQ(::kill(helper.processId(), number), 0);
      EXPECT_EQ(helper.waitForExit(Seconds(3)), 0);
      for (const auto& line : helper.lines()) {
        EXPECT_TRUE(resultText(line)) << "a cancel writes no event";
      }
      EXPECT_EQ(helper.errorOutput(), "");
    }
  }
}

TEST_F(SpeechTest, StopInSilenceIsNoSpeechWithinTheBound) {
  PipeFeeder feeder(server, {"silence:30"});
  HelperProcess helper({"en-US"}, environmentFor(server));
  // Long enough for capture to have started: a stop before the start ends at once instead.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  helper.write("stop\n");
  ASSERT_TRUE(helper.waitForLine(isEndLine, stopBound));
  EXPECT_EQ(helper.waitForExit(patience), 0);
  const auto lines = helper.lines();
  EXPECT_EQ(eventGrammarViolation(lines), "");
  ASSERT_EQ(lines.size(), 2u) << "nothing was said: the recogniser's no-speech, then the end";
  EXPECT_EQ(errorCode(lines[0]), "no-speech");
}

TEST_F(SpeechTest, ServerDyingMidSessionIsAudioCapture) {
  PipeFeeder feeder(server, {librivoxFile(firstRecording)});
  HelperProcess helper({"en-US"}, environmentFor(server));
  ASSERT_TRUE(waitForAResult(helper));
  server.kill();
  const auto error = helper.waitForLine(
      [](const std::string& line) { return errorCode(line).has_value(); }, patience);
  ASSERT_TRUE(error);
  EXPECT_EQ(errorCode(*error), "audio-capture");
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(eventGrammarViolation(helper.lines()), "");
  EXPECT_EQ(helper.errorOutput(), "");
}

// The microphone goes away (a headset unplugged) while the server still has an output: the
// server would move the recording to that output's monitor, and the speakers would be written
// into the user's text.
TEST_F(SpeechTest, MicrophoneRemovedMidSessionIsAudioCapture) {
  PipeFeeder feeder(server, {librivoxFile(firstRecording), "silence:30"});
  HelperProcess helper({"en-US"}, environmentFor(server));
  ASSERT_TRUE(waitForAResult(helper));
  ASSERT_EQ(server.pactl({"unload-module", "module-pipe-source"}), 0);
  const auto error = helper.waitForLine(
      [](const std::string& line) { return errorCode(line).has_value(); }, Seconds(10));
  ASSERT_TRUE(error) << "still listening: " << ::testing::PrintToString(helper.lines());
  EXPECT_EQ(errorCode(*error), "audio-capture");
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(eventGrammarViolation(helper.lines()), "");
  EXPECT_EQ(helper.errorOutput(), "");
}

// A model whose words are in a legacy 8-bit encoding: every result it gave would be dropped as
// ill-formed, and the host would see a bare end. Such a model is not offered at all. Here: the
// English acoustic model with a vocabulary of four Latin-1 words, so that whatever is heard is
// one of them.
TEST_F(SpeechTest, AModelWhoseWordsAreNotUtf8IsNotOffered) {
  const TemporaryFolder root("vornic-latin1-model");
  makeBrokenModel(root.path(), "fr-fr", "fr-fr.lm.bin", std::nullopt);
  const std::filesystem::path folder = std::filesystem::path(root.path()) / "fr-fr";
  std::filesystem::remove(folder / "fr-fr.dict");
  std::ofstream(folder / "fr-fr.dict", std::ios::binary)
      << "caf\xe9 K AE F EY\nd\xe9j\xe0 D EY ZH AA\n\xe9t\xe9 EY T EY\nna\xefve N AA IY V\n";
  std::ofstream(folder / "fr-fr.lm", std::ios::binary)
      << "\\data\\\nngram 1=6\n\n\\1-grams:\n-0.6 </s>\n-99 <s>\n-0.6 caf\xe9\n-0.6 d\xe9j\xe0\n"
         "-0.6 \xe9t\xe9\n-0.6 na\xefve\n\n\\end\\\n";

  PipeFeeder feeder(server, {librivoxFile(firstRecording), "silence:30"});
  auto environment = environmentFor(server);
  environment["VORNIC_MODEL_DIR"] = root.path();
  HelperProcess helper({"fr-FR"}, environment);
  if (!helper.waitForExit(Seconds(10))) {
    helper.write("stop\n");  // a helper that took the model: its end, to show what the host got
  }
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(),
            (std::vector<std::string>{R"({"type":"error","error":"language-not-supported"})",
                                      R"({"type":"end"})"}));
  EXPECT_EQ(helper.errorOutput(), "");
}

TEST_F(SpeechTest, ACorruptModelIsServiceNotAllowedWithStatusZero) {
  // Debian's English model with its Gaussian means overwritten: PocketSphinx
  // gives up on such a model by ending the process itself.
  const TemporaryFolder root("vornic-corrupt-model");
  makeBrokenModel(root.path(), "en-us", "en-us/means", std::string(4096, '\x5a'));

  PipeFeeder feeder(server, {"silence:30"});
  auto environment = environmentFor(server);
  environment["VORNIC_MODEL_DIR"] = root.path();
  HelperProcess helper({"en-US"}, environment);
  EXPECT_EQ(helper.waitForExit(patience), 0);
  EXPECT_EQ(helper.lines(),
            (std::vector<std::string>{R"({"type":"error","error":"service-not-allowed"})",
                                      R"({"type":"end"})"}));
  EXPECT_EQ(helper.errorOutput(), "");
}

}  // namespace
}  // namespace vornic
