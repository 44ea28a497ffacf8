// helper_latency: the built helper as a host sees it, against a private sound server whose
// microphone plays 1 s of silence, a recording, then silence until the run ends.
//
//   helper_latency [--helper PATH] [--runs N] [--recording NAME]... [--file WAV]...
//                  [--tail SECONDS] [--raw]
//
// --helper runs another build of the helper, such as bench/vornic-speech-untuned, in place of
// this build's vornic-speech.
// All five LibriVox recordings by default (--recording picks some), N runs each (3 by default).
// --file plays a 16 kHz mono WAV file instead (with --recording, as well); its reference
// transcript, if any, is the text file of the same name ending in .txt.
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
//   first showing   per word of the final text: its end in a batch decode of the same file (in
//                   this process, with the library's default settings, so that every build is
//                   measured against the same word ends) to the first event that shows the word
//                   at its final place in the text; live and batch words are aligned by
//                   sequence matching, and words in only one of them are counted
//   final text      per utterance of the batch decode: the end of its last word to the first
//                   event from which all its words (those the live text shares) stand at their
//                   final places and stay there
//   revised         of the words ever shown (a word at a place in the text, counted once), the
//                   share that the final text does not have at that place
//   CPU cores       the helper's user+system time over wall time, from speech start (or the
//                   first result, if the model was still loading) to the recording's end
//   taken back      shown words that a later event replaced or removed
// --raw also writes each word's first showing, each utterance's final text and each run's
// figures to standard error, as "raw word", "raw final" and "raw run" lines, which
// bench/side_by_side pools over rounds and configurations.
// The microphone times are the feeder's schedule: feed-pipe writes at real-time pace from a time
// this program gives it, so they are exact to within its wake-ups.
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
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "service_decode.h"
#include "support/helper_events.h"
#include "support/helper_process.h"
#include "support/recorded_audio.h"
#include "support/sound_server.h"
#include "support/speech_data.h"
#include "support/word_matching.h"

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

// The process's user+system CPU seconds, or none once it has gone.
std::optional<double> cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  long utime = 0, stime = 0;
  if (!(fields >> utime >> stime)) return std::nullopt;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A word of the batch decode: its normalised text and its end in the recording, seconds.
struct TimedWord {
  std::string word;
  double end = 0;
  std::size_t utterance = 0;  // index of the closed utterance that holds it
};

// Decodes the recording in this process as the helper drives the service, and returns its words
// with their ends.
std::vector<TimedWord> batchAlignment(const fs::path& recording) {
  // The library's own settings, both passes: the same word ends for every build measured.
  const ServiceDecode decode =
      decodeWithService(readRecording(recording), {.decoderSettings = ""}, true);
  std::vector<TimedWord> words;
  for (std::size_t u = 0; u < decode.closing.size(); ++u) {
    const auto& transcription = decode.closing[u].bestTranscription;
    const auto texts = normalisedWords(transcription.formattedString);
    // One segment per word; a mismatch leaves the utterance out of the alignment.
    if (texts.size() != transcription.segments.size()) continue;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const auto& segment = transcription.segments[i];
      words.push_back({texts[i], segment.timestamp + segment.duration, u});
    }
  }
  return words;
}

struct RunFigures {
  std::optional<double> startToResult, speechToText, endToClosing, lastWordToClosing, stopToEnd,
      peakRssMiB, cpuCores;
  std::vector<double> wordLatencies;      // first showing
  std::vector<std::string> latencyWords;  // the word of each latency
  std::vector<double> finalLatencies;     // final text, per utterance
  std::size_t unmatchedWords = 0;         // in the live text or the batch decode only
  std::size_t takenBack = 0;
  std::size_t shownWords = 0;    // distinct (place, word) pairs shown
  std::size_t revisedWords = 0;  // of those, the ones the final text does not have
  std::string finalText;
  std::string problem;
};

RunFigures measureOnce(const std::string& helperBinary, const PrivateSoundServer& server,
                       const fs::path& recording, double recordingSeconds, double tailSeconds,
                       const std::vector<TimedWord>& batch) {
  RunFigures figures;
  // The feeder first: its schedule is the microphone's clock, set a moment ahead so that its own
  // start-up (through scripts/sound-server) does not shift it. Until the helper records, the FIFO
  // holds what it writes, and the source hands that over at once when the helper connects.
  const auto feederStarted = Clock::now() + std::chrono::milliseconds(100);
  PipeFeeder feeder(server, {"silence:" + std::to_string(leadingSilence), recording.string()},
                    feederStarted);
  const auto speechStart = feederStarted + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(leadingSilence));
  const auto recordingEnd = speechStart + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(recordingSeconds));

  HelperProcess helper({"en-US"},
                       {{"PULSE_SERVER", server.pulseServer()}, {"LC_ALL", "en_US.UTF-8"}}, {},
                       helperBinary);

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
  std::vector<std::pair<Clock::time_point, double>> cpuSamples;  // the sampler's alone
  std::thread sampler([&] {
    while (!exited) {
      if (auto kib = highWaterMarkKiB(helper.processId())) peakKiB = std::max(peakKiB.load(), *kib);
      if (auto cpu = cpuSeconds(helper.processId())) cpuSamples.emplace_back(Clock::now(), *cpu);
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
  std::optional<Clock::time_point> firstResult;
  std::vector<std::pair<Clock::time_point, std::vector<std::string>>> shown;
  for (const auto& [at, line] : arrivals) {
    const auto text = resultText(line);
    if (text) {
      if (!firstResult) firstResult = at;
      shown.emplace_back(at, normalisedWords(*text));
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
    if (!batch.empty()) {
      figures.lastWordToClosing = secondsBetween(speechStart, *lastBeforeStop) - batch.back().end;
    }
  }

  // CPU while listening: from speech start, or the first result when the model loaded later.
  const auto from = std::max(speechStart, firstResult.value_or(speechStart));
  std::optional<std::pair<Clock::time_point, double>> first, last;
  for (const auto& sample : cpuSamples) {
    if (sample.first >= from && !first) first = sample;
    if (sample.first <= std::min(stopSent, recordingEnd)) last = sample;
  }
  if (first && last && last->first > first->first) {
    figures.cpuCores = (last->second - first->second) / secondsBetween(first->first, last->first);
  }

  // Each word of the final text first shows in the first event that has it at its place, and
  // settles at the first event from which it stays there.
  if (!shown.empty()) {
    const std::vector<std::string>& final = shown.back().second;
    std::vector<Clock::time_point> settled(final.size(), shown.back().first);
    std::vector<Clock::time_point> firstShown(final.size(), shown.back().first);
    for (std::size_t i = 0; i < final.size(); ++i) {
      for (std::size_t k = shown.size(); k-- > 0;) {
        const auto& words = shown[k].second;
        if (i >= words.size() || words[i] != final[i]) break;
        settled[i] = shown[k].first;
      }
      for (const auto& [at, words] : shown) {
        if (i < words.size() && words[i] == final[i]) {
          firstShown[i] = at;
          break;
        }
      }
    }
    std::set<std::pair<std::size_t, std::string>> everShown;
    for (const auto& event : shown) {
      for (std::size_t i = 0; i < event.second.size(); ++i) everShown.emplace(i, event.second[i]);
    }
    figures.shownWords = everShown.size();
    for (const auto& [place, word] : everShown) {
      if (place >= final.size() || final[place] != word) ++figures.revisedWords;
    }
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
      const auto& now = shown[k].second;
      const auto& next = shown[k + 1].second;
      std::size_t kept = 0;
      while (kept < now.size() && kept < next.size() && now[kept] == next[kept]) ++kept;
      figures.takenBack += now.size() - kept;
    }
    std::vector<std::string> batchWords;
    for (const TimedWord& word : batch) batchWords.push_back(word.word);
    const auto pairs = matchedWords(final, batchWords);
    figures.unmatchedWords = final.size() + batchWords.size() - 2 * pairs.size();
    // Per batch utterance: when its last shared word settled, against its last word's end.
    std::map<std::size_t, Clock::time_point> utteranceSettled;
    for (const auto& [live, inBatch] : pairs) {
      figures.wordLatencies.push_back(secondsBetween(speechStart, firstShown[live]) -
                                      batch[inBatch].end);
      figures.latencyWords.push_back(final[live]);
      auto& at =
          utteranceSettled.try_emplace(batch[inBatch].utterance, settled[live]).first->second;
      at = std::max(at, settled[live]);
    }
    for (const auto& [utterance, at] : utteranceSettled) {
      double lastEnd = 0;
      for (const TimedWord& word : batch) {
        if (word.utterance == utterance) lastEnd = word.end;
      }
      figures.finalLatencies.push_back(secondsBetween(speechStart, at) - lastEnd);
    }
  }
  if (peakKiB > 0) figures.peakRssMiB = static_cast<double>(peakKiB) / 1024.0;
  return figures;
}

// A recording to play and its reference transcript, if known.
struct Recording {
  std::string name;
  fs::path path;
  std::optional<std::vector<std::string>> reference;
};

int benchmark(const std::string& helperBinary, int runs, const std::vector<Recording>& recordings,
              double tailSeconds, bool raw) {
  std::vector<RunFigures> all;
  bool failed = false;
  for (const auto& [name, recording, reference] : recordings) {
    const double recordingSeconds = secondsOf(readRecording(recording));
    const std::vector<TimedWord> batch = batchAlignment(recording);
    for (int run = 0; run < runs; ++run) {
      // A fresh server each run: while nobody records, the pipe source leaves the feeder's audio
      // in the FIFO (up to about 2 s), and the next recorder would hear that first.
      PrivateSoundServer server;
      RunFigures figures =
          measureOnce(helperBinary, server, recording, recordingSeconds, tailSeconds, batch);
      std::string wer = "-";
      double edits = -1;
      double referenceWords = -1;
      if (reference) {
        edits = static_cast<double>(wordEdits(*reference, normalisedWords(figures.finalText)));
        referenceWords = static_cast<double>(reference->size());
        wer = fixed(100.0 * edits / referenceWords, 1) + "%";
      }
      std::fprintf(stderr, "%s run %d/%d: WER %s, \"%s\"%s%s\n", name.c_str(), run + 1, runs,
                   wer.c_str(), figures.finalText.c_str(),
                   figures.problem.empty() ? "" : "  PROBLEM: ", figures.problem.c_str());
      if (raw) {
        for (std::size_t i = 0; i < figures.wordLatencies.size(); ++i) {
          std::fprintf(stderr, "raw word %.4f %s\n", figures.wordLatencies[i],
                       figures.latencyWords[i].c_str());
        }
        for (double latency : figures.finalLatencies) {
          std::fprintf(stderr, "raw final %.4f\n", latency);
        }
        // bench/side_by_side.cpp reads these; -1 is a figure not measured.
        std::fprintf(stderr,
                     "raw run tail %.2f cpu %.4f closing %.4f stop %.4f rss %.1f unmatched %zu "
                     "taken %zu shown %zu revised %zu edits %.0f words %.0f\n",
                     tailSeconds, figures.cpuCores.value_or(-1),
                     figures.lastWordToClosing.value_or(-1), figures.stopToEnd.value_or(-1),
                     figures.peakRssMiB.value_or(-1), figures.unmatchedWords, figures.takenBack,
                     figures.shownWords, figures.revisedWords, edits, referenceWords);
      }
      failed = failed || !figures.problem.empty();
      all.push_back(std::move(figures));
    }
  }

  std::printf(
      "\nhelper_latency of %s: %d run(s) of each of %zu recording(s) after %.1f s of silence, "
      "stop %.1f s after its end\n\n",
      helperBinary.c_str(), runs, recordings.size(), leadingSilence, tailSeconds);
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
  row("last word's end -> utterance closed (s)", &RunFigures::lastWordToClosing, 3);
  row("stop -> end event (s)", &RunFigures::stopToEnd, 3);
  row("CPU cores while speaking", &RunFigures::cpuCores, 3);
  row("peak RSS, VmHWM (MiB)", &RunFigures::peakRssMiB, 1);
  table.print();

  std::vector<double> latencies, finals;
  std::size_t unmatched = 0, takenBack = 0, shownWords = 0, revised = 0;
  for (const RunFigures& figures : all) {
    latencies.insert(latencies.end(), figures.wordLatencies.begin(), figures.wordLatencies.end());
    finals.insert(finals.end(), figures.finalLatencies.begin(), figures.finalLatencies.end());
    unmatched += figures.unmatchedWords;
    takenBack += figures.takenBack;
    shownWords += figures.shownWords;
    revised += figures.revisedWords;
  }
  std::printf(
      "\nfirst showing over %zu words of all runs: median %.3f s, p95 %.3f s\n"
      "final text over %zu utterances of all runs: median %.3f s, p95 %.3f s\n"
      "revised: %zu of %zu shown words; words left out (live or batch only): %zu; shown words "
      "taken back: %zu\n",
      latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.95), finals.size(),
      percentile(finals, 0.5), percentile(finals, 0.95), revised, shownWords, unmatched, takenBack);
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace vornic::bench

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int runs = 3;
  std::vector<std::string> recordings;
  std::vector<std::string> files;
  double tail = 2.5;
  bool raw = false;
  std::string helper = vornic::testsupport::builtHelper();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments[i] == "--helper" && hasValue) {
      helper = arguments[++i];
    } else if (arguments[i] == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(arguments[++i].c_str()));
    } else if (arguments[i] == "--recording" && hasValue) {
      recordings.push_back(arguments[++i]);
    } else if (arguments[i] == "--file" && hasValue) {
      files.push_back(arguments[++i]);
    } else if (arguments[i] == "--raw") {
      raw = true;
    } else if (arguments[i] == "--tail" && hasValue) {
      tail = std::atof(arguments[++i].c_str());
    } else {
      std::fprintf(stderr,
                   "usage: helper_latency [--helper PATH] [--runs N] [--recording NAME]... "
                   "[--file WAV]... [--tail SECONDS] [--raw]\n");
      return 2;
    }
  }
  try {
    namespace testsupport = vornic::testsupport;
    const auto transcripts = testsupport::librivoxTranscripts();
    if (recordings.empty() && files.empty()) {
      for (const auto& [name, words] : transcripts) recordings.push_back(name);
    }
    std::vector<vornic::bench::Recording> items;
    for (const std::string& name : recordings) {
      const auto found = transcripts.find(name);
      items.push_back({name, testsupport::librivoxFile(name),
                       found == transcripts.end() ? std::nullopt : std::optional(found->second)});
    }
    for (const std::string& file : files) {
      std::filesystem::path path(file);
      std::ifstream text(std::filesystem::path(path).replace_extension(".txt"));
      std::optional<std::vector<std::string>> reference;
      if (text) {
        std::ostringstream words;
        words << text.rdbuf();
        reference = testsupport::normalisedWords(words.str());
      }
      items.push_back({path.stem().string(), path, reference});
    }
    return vornic::bench::benchmark(helper, runs, items, tail, raw);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "helper_latency: %s\n", error.what());
    return 1;
  }
}
