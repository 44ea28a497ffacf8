// decode_speed: how fast PocketSphinxSpeechService decodes the LibriVox recordings, next to
// Debian's pocketsphinx_continuous decoding the same files with the same model (word errors:
// bench/levers, with sclite).
//
//   decode_speed [--runs N] [--peer PATH] [--settings LABEL=SETTINGS]... [--without-partials]
//
// --settings adds a run of our service with other decoder settings (command-line words such as
// "-maxhmmpf 3000 -fwdflat no"; empty for the library's defaults). Without it, the shipped
// settings run next to the library's defaults. --without-partials adds a run of the shipped
// settings with partial results off: what asking for the hypothesis after every chunk costs.
//
// Each decode runs in a fresh process of its own, ours (this program started again with
// --decode) and the peer's alike, so that wall time covers the same work on both sides (process
// start, model load, decoding, exit) and peak RSS is the same measure: wait4's ru_maxrss.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/offline_speech_errors.h"
#include "service_decode.h"
#include "support/child_process.h"
#include "support/recorded_audio.h"
#include "support/speech_data.h"
#include "support/temporary_folder.h"
#include "support/word_matching.h"

namespace vornic::bench {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Clock = std::chrono::steady_clock;

// Child mode: decodes one file through our service as the helper drives it (service_decode.h),
// and prints the whole transcript on one line, then "#cpu S": the decoding thread's CPU seconds
// (model load excluded: it loads on another thread).
int decodeOne(const fs::path& wav, const std::optional<std::string>& settings,
              bool partialResults) {
  PocketSphinxOptions options;
  if (settings) options.decoderSettings = *settings;
  const ServiceDecode decode = decodeWithService(readRecording(wav), options, partialResults);
  const auto& failure = decode.error;
  if (failure && !(failure->domain == offlineSpeech::errorDomain &&
                   failure->code == offlineSpeech::noSpeechError)) {
    std::fprintf(stderr, "decode_speed: %s error %lld\n", failure->domain.c_str(),
                 static_cast<long long>(failure->code));
    return 1;
  }
  // Each closed utterance carries its own words only; the transcript is their sequence.
  std::string transcript;
  for (const RecognitionResult& result : decode.closing) {
    if (result.bestTranscription.formattedString.empty()) continue;
    if (!transcript.empty()) transcript += ' ';
    transcript += result.bestTranscription.formattedString;
  }
  std::printf("%s\n#cpu %.4f\n", transcript.c_str(), decode.decodeCpuSeconds);
  return 0;
}

struct Run {
  double wallSeconds = 0;
  std::optional<double> cpuSeconds;
  double peakRssMiB = 0;
  std::string output;
  bool ok = false;
};

// Runs a decoder with its standard output captured; the wall time runs from just before the
// spawn to the reaping.
Run runDecoder(const std::vector<std::string>& arguments) {
  const auto started = Clock::now();
  const ProgramRun program = runProgram(arguments);
  Run run{std::chrono::duration<double>(Clock::now() - started).count(), std::nullopt,
          static_cast<double>(program.peakRssKiB) / 1024.0, "", program.status == 0};
  std::istringstream lines(program.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#cpu ", 0) == 0) {
      run.cpuSeconds = std::atof(line.c_str() + 5);
    } else {
      run.output += line + "\n";
    }
  }
  return run;
}

std::optional<std::string> findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

struct Decoder {
  std::string name;
  std::vector<std::string> command;  // the file's path follows
};

struct Figures {
  std::vector<double> walls;
  std::vector<double> cpus;
  double peakRssMiB = 0;
  std::vector<std::string> words;
  bool ok = true;
};

int benchmark(int runs, std::optional<std::string> peer,
              std::vector<std::pair<std::string, std::string>> settings, bool withoutPartials) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<Decoder> decoders{{"ours", {self, "--decode"}}};
  if (settings.empty()) settings.emplace_back("ours, library defaults", "");
  for (const auto& [label, words] : settings) {
    decoders.push_back({label, {self, "--settings", words, "--decode"}});
  }
  if (withoutPartials) {
    decoders.push_back({"ours, no partial results", {self, "--without-partials", "--decode"}});
  }
  const fs::path model = modelRoot() / "en-us";
  if (peer) {
    decoders.push_back(
        {"pocketsphinx_continuous",
         {*peer, "-hmm", (model / "en-us").string(), "-lm", (model / "en-us.lm.bin").string(),
          "-dict", (model / "cmudict-en-us.dict").string(), "-logfn", "/dev/null", "-infile"}});
  } else {
    std::printf("pocketsphinx_continuous not found (apt-get install pocketsphinx): no peer.\n");
  }

  const auto references = librivoxTranscripts();
  struct Item {
    std::string label;
    fs::path path;
    double audioSeconds;
    std::optional<std::vector<std::string>> reference;
  };
  std::vector<Item> items;
  for (const auto& [name, words] : references) {
    items.push_back({name.substr(name.rfind('-') + 1), librivoxFile(name),
                     secondsOf(librivoxSamples(name)), words});
  }
  if (items.empty()) {
    std::fprintf(stderr, "decode_speed: no recordings in %s (package pocketsphinx-testdata)\n",
                 librivoxDir().c_str());
    return 1;
  }
  // The fixed cost of a decode: process start, model load and exit.
  const TemporaryFolder folder("decode_speed");
  const fs::path silenceFile = folder / "silence.wav";
  writeWav(silenceFile, silence(0.5));
  items.push_back({"silence", silenceFile, 0.5, std::nullopt});

  // figures[item][decoder]; the decoders take turns so that drift in the machine hits both.
  std::vector<std::vector<Figures>> figures(items.size(), std::vector<Figures>(decoders.size()));
  for (int round = 0; round < runs; ++round) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t d = 0; d < decoders.size(); ++d) {
        std::vector<std::string> command = decoders[d].command;
        command.push_back(items[i].path.string());
        const Run run = runDecoder(command);
        Figures& f = figures[i][d];
        f.walls.push_back(run.wallSeconds);
        if (run.cpuSeconds) f.cpus.push_back(*run.cpuSeconds);
        f.peakRssMiB = std::max(f.peakRssMiB, run.peakRssMiB);
        f.ok = f.ok && run.ok;
        if (round == 0) f.words = normalisedWords(run.output);
        std::fprintf(stderr, "round %d/%d  %-8s %-24s %6.2f s\n", round + 1, runs,
                     items[i].label.c_str(), decoders[d].name.c_str(), run.wallSeconds);
      }
    }
  }

  std::printf("\ndecode_speed: %d run(s) per cell, wall = median, peak RSS = max\n\n", runs);
  Table table(
      {"file", "decoder", "audio s", "wall s", "RTF", "decode CPU/audio", "words", "peak RSS MiB"});
  std::vector<double> totalWall(decoders.size(), 0), totalRss(decoders.size(), 0);
  std::vector<double> totalCpu(decoders.size(), 0);
  std::size_t referenceWords = 0;
  double totalAudio = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.reference) {
      referenceWords += item.reference->size();
      totalAudio += item.audioSeconds;
    }
    for (std::size_t d = 0; d < decoders.size(); ++d) {
      const Figures& f = figures[i][d];
      const double wall = median(f.walls);
      if (item.reference) {
        totalWall[d] += wall;
        totalCpu[d] += median(f.cpus);
      }
      const std::string cpu = f.cpus.empty() ? "-" : fixed(median(f.cpus) / item.audioSeconds, 3);
      totalRss[d] = std::max(totalRss[d], f.peakRssMiB);
      table.add({d == 0 ? item.label : "", decoders[d].name + (f.ok ? "" : " (FAILED)"),
                 fixed(item.audioSeconds, 2), fixed(wall, 2), fixed(wall / item.audioSeconds, 3),
                 cpu, std::to_string(f.words.size()), fixed(f.peakRssMiB, 1)});
    }
  }
  table.rule();
  for (std::size_t d = 0; d < decoders.size(); ++d) {
    table.add({d == 0 ? "recordings" : "", decoders[d].name, fixed(totalAudio, 2),
               fixed(totalWall[d], 2), fixed(totalWall[d] / totalAudio, 3),
               decoders[d].command[0] == self ? fixed(totalCpu[d] / totalAudio, 3) : "-",
               std::to_string(referenceWords) + " ref", fixed(totalRss[d], 1)});
  }
  table.print();
  bool allOk = true;
  for (const auto& row : figures) {
    for (const Figures& f : row) allOk = allOk && f.ok;
  }
  if (decoders.size() > 1 && allOk) {
    const std::size_t last = decoders.size() - 1;
    std::printf("\nours / %s: wall %.2fx, peak RSS %.2fx\n", decoders[last].name.c_str(),
                totalWall[0] / totalWall[last], totalRss[0] / totalRss[last]);
  }
  std::printf(
      "\nRTF = wall / audio; wall covers process start, model load, decoding and exit (the\n"
      "silence row is that fixed cost alone). decode CPU/audio = CPU seconds of the decoding\n"
      "thread (model load excluded) per audio second, median over the runs. Word errors are\n"
      "bench/levers' to count, with sclite, on the corpus.\n");
  return allOk ? 0 : 1;
}

}  // namespace
}  // namespace vornic::bench

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() == 2 && arguments[0] == "--decode") {
      return vornic::bench::decodeOne(arguments[1], std::nullopt, true);
    }
    if (arguments.size() == 4 && arguments[0] == "--settings" && arguments[2] == "--decode") {
      return vornic::bench::decodeOne(arguments[3], arguments[1], true);
    }
    if (arguments.size() == 3 && arguments[0] == "--without-partials" &&
        arguments[1] == "--decode") {
      return vornic::bench::decodeOne(arguments[2], std::nullopt, false);
    }
    std::vector<std::pair<std::string, std::string>> settings;
    bool withoutPartials = false;
    int runs = 3;
    std::optional<std::string> peer = vornic::bench::findOnPath("pocketsphinx_continuous");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (arguments[i] == "--runs" && i + 1 < arguments.size()) {
        runs = std::max(1, std::atoi(arguments[++i].c_str()));
      } else if (arguments[i] == "--peer" && i + 1 < arguments.size()) {
        peer = arguments[++i];
      } else if (arguments[i] == "--settings" && i + 1 < arguments.size()) {
        const std::string value = arguments[++i];
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos) {
          settings.emplace_back(value, value);
        } else {
          settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
      } else if (arguments[i] == "--without-partials") {
        withoutPartials = true;
      } else {
        std::fprintf(stderr,
                     "usage: decode_speed [--runs N] [--peer PATH] [--settings LABEL=SETTINGS]... "
                     "[--without-partials]\n");
        return 2;
      }
    }
    return vornic::bench::benchmark(runs, peer, settings, withoutPartials);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "decode_speed: %s\n", error.what());
    return 1;
  }
}
