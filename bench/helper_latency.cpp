// helper_latency: the built helper as a host sees it, against a private sound server whose
// microphone plays 1 s of silence, a LibriVox recording, then silence until the run ends.
//
//   helper_latency [--runs N] [--recording NAME] [--tail SECONDS]
//
// "stop" goes in --tail seconds after the recording's end (2.5 by default, time for the
// utterance to close); a negative tail stops that long before the end, in mid-speech, where the
// final result waits for the decoder to catch up and no utterance has closed by itself.
//
// Per run it measures, on the monotonic clock:
//   start->result   process start to the first result event
//   speech->text    the recording's first sample entering the microphone to the first result
//                   with text
//   end->closing    the recording's last sample entering the microphone to the last result
//                   before "stop" (the one that closes the utterance)
//   stop->end       writing "stop" to the end event
//   peak RSS        the helper's VmHWM, sampled every 10 ms until it exits
// The microphone times are the feeder's schedule: feed-pipe writes at real-time pace from the
// moment it starts, so they are exact to within its start-up (a few milliseconds).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "support/helper_events.h"
#include "support/helper_process.h"
#include "support/recorded_audio.h"
#include "support/sound_server.h"
#include "support/speech_data.h"

namespace vornic::bench {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Clock = std::chrono::steady_clock;

constexpr double leadingSilence = 1.0;
// Below this the decoder has not heard enough silence to close the utterance before "stop".
constexpr double minimumTailForClosing = 1.0;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The process's peak resident set in KiB, or none once it has gone (or is a zombie).
std::optional<long> highWaterMarkKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return std::nullopt;
}

struct RunFigures {
  std::optional<double> startToResult, speechToText, endToClosing, stopToEnd, peakRssMiB;
  std::string finalText;
  std::string problem;
};

RunFigures measureOnce(const PrivateSoundServer& server, const fs::path& recording,
                       double recordingSeconds, double tailSeconds) {
  RunFigures figures;
  // The feeder first: its schedule is the microphone's clock. Until the helper records, the FIFO
  // holds what it writes, and the source hands that over at once when the helper connects.
  const auto feederStarted = Clock::now();
  PipeFeeder feeder(server.micPipe(),
                    {"silence:" + std::to_string(leadingSilence), recording.string()});
  const auto speechStart = feederStarted + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(leadingSilence));
  const auto recordingEnd = speechStart + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(recordingSeconds));

  HelperProcess helper({"en-US"},
                       {{"PULSE_SERVER", server.pulseServer()}, {"LC_ALL", "en_US.UTF-8"}});

  std::mutex mutex;
  std::vector<std::pair<Clock::time_point, std::string>> arrivals;
  // The predicate sees each line once, as soon as the reader has it.
  std::thread watcher([&] {
    helper.waitForLine(
        [&](const std::string& line) {
          std::lock_guard lock(mutex);
          arrivals.emplace_back(Clock::now(), line);
          return isEndLine(line);
        },
        Seconds(120));
  });

  std::atomic<bool> exited{false};
  std::atomic<long> peakKiB{0};
  std::thread sampler([&] {
    while (!exited) {
      if (auto kib = highWaterMarkKiB(helper.processId())) peakKiB = std::max(peakKiB.load(), *kib);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  std::this_thread::sleep_until(recordingEnd + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(tailSeconds)));
  const auto stopSent = Clock::now();
  helper.write("stop\n");
  watcher.join();
  const auto status = helper.waitForExit(Seconds(10));
  exited = true;
  sampler.join();
  feeder.stop();

  const std::vector<std::string> lines = helper.lines();
  if (!status) figures.problem = "did not exit";
  if (const std::string violation = eventGrammarViolation(lines); !violation.empty()) {
    figures.problem += " " + violation;
  }
  if (const std::string err = helper.errorOutput(); !err.empty()) figures.problem += " " + err;

  std::optional<Clock::time_point> lastBeforeStop;
  for (const auto& [at, line] : arrivals) {
    const auto text = resultText(line);
    if (text) {
      if (!figures.startToResult) figures.startToResult = secondsBetween(helper.startedAt(), at);
      if (!figures.speechToText && !text->empty()) {
        figures.speechToText = secondsBetween(speechStart, at);
      }
      if (at < stopSent) lastBeforeStop = at;
      figures.finalText = *text;
    }
    if (isEndLine(line)) figures.stopToEnd = secondsBetween(stopSent, at);
    if (auto code = errorCode(line)) figures.problem += " error " + *code;
  }
  if (lastBeforeStop && tailSeconds >= minimumTailForClosing) {
    figures.endToClosing = secondsBetween(recordingEnd, *lastBeforeStop);
  }
  if (peakKiB > 0) figures.peakRssMiB = static_cast<double>(peakKiB) / 1024.0;
  return figures;
}

int benchmark(int runs, const std::string& name, double tailSeconds) {
  const fs::path recording = librivoxFile(name);
  const double recordingSeconds = secondsOf(readRecording(recording));
  const auto references = librivoxTranscripts();
  const auto reference = references.find(name);

  std::vector<RunFigures> all;
  bool failed = false;
  for (int run = 0; run < runs; ++run) {
    // A fresh server each run: while nobody records, the pipe source leaves the feeder's audio in
    // the FIFO (up to about 2 s), and the next recorder would hear that first.
    PrivateSoundServer server;
    RunFigures figures = measureOnce(server, recording, recordingSeconds, tailSeconds);
    std::string wer = "-";
    if (reference != references.end()) {
      const auto edits = wordEdits(reference->second, normalisedWords(figures.finalText));
      wer = fixed(100.0 * static_cast<double>(edits) / reference->second.size(), 1) + "%";
    }
    std::fprintf(stderr, "run %d/%d: WER %s, \"%s\"%s%s\n", run + 1, runs, wer.c_str(),
                 figures.finalText.c_str(),
                 figures.problem.empty() ? "" : "  PROBLEM: ", figures.problem.c_str());
    failed = failed || !figures.problem.empty();
    all.push_back(std::move(figures));
  }

  std::printf(
      "\nhelper_latency: %d run(s), recording %s (%.2f s) after %.1f s of silence, stop %.1f s "
      "after its end\n\n",
      runs, name.c_str(), recordingSeconds, leadingSilence, tailSeconds);
  Table table({"figure", "min", "median", "max", "runs"});
  auto row = [&](const std::string& label, std::optional<double> RunFigures::*field, int decimals) {
    std::vector<double> values;
    for (const RunFigures& figures : all) {
      if (figures.*field) values.push_back(*(figures.*field));
    }
    if (values.empty()) {
      table.add({label, "-", "-", "-", "0"});
      return;
    }
    table.add({label, fixed(*std::min_element(values.begin(), values.end()), decimals),
               fixed(median(values), decimals),
               fixed(*std::max_element(values.begin(), values.end()), decimals),
               std::to_string(values.size())});
  };
  row("process start -> first result (s)", &RunFigures::startToResult, 3);
  row("speech start -> first text (s)", &RunFigures::speechToText, 3);
  row("recording end -> utterance closed (s)", &RunFigures::endToClosing, 3);
  row("stop -> end event (s)", &RunFigures::stopToEnd, 3);
  row("peak RSS, VmHWM (MiB)", &RunFigures::peakRssMiB, 1);
  table.print();
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace vornic::bench

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int runs = 5;
  std::string recording = "sense_and_sensibility_01_austen_64kb-0870";
  double tail = 2.5;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments[i] == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(arguments[++i].c_str()));
    } else if (arguments[i] == "--recording" && hasValue) {
      recording = arguments[++i];
    } else if (arguments[i] == "--tail" && hasValue) {
      tail = std::atof(arguments[++i].c_str());
    } else {
      std::fprintf(stderr,
                   "usage: helper_latency [--runs N] [--recording NAME] [--tail SECONDS]\n");
      return 2;
    }
  }
  try {
    return vornic::bench::benchmark(runs, recording, tail);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "helper_latency: %s\n", error.what());
    return 1;
  }
}
