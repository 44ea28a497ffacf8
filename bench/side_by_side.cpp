// side_by_side: helper_latency's figures of several helper builds, pooled over rounds and printed
// next to each other with the targets the helper is tuned for: a word's first showing at most
// 0.20 s after its end (median), an utterance's final text at most 0.6 s after its last word
// (median), at most 0.35 of a core while speaking, stop in mid-speech -> end at most 0.15 s
// (median), peak RSS no higher than the first label's.
//
//   side_by_side LABEL=FILE...
//
// Each FILE is the standard error of one `helper_latency --raw` round of the build LABEL; a label
// given several times pools its rounds. The first label is the reference of the relative targets
// (peak RSS). Runs with a tail of at least 1 s give the latency, CPU, closing and WER
// figures; runs stopped in mid-speech (a negative tail) give stop -> end; all give peak RSS.
//
// A file that cannot be read or holds no run is left out with a warning, and the exit status is
// then 1; it is 2 when no run is left at all.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_common.h"

namespace vornic::bench {
namespace {

enum class Stop { afterTheRecording, midSpeech, other };

struct Run {
  std::map<std::string, double> figures;  // tail, cpu, closing, stop, rss, edits, words, ...
  std::vector<double> wordLatencies;      // first showing
  std::vector<double> finalLatencies;     // final text, per utterance

  // A figure helper_latency measured; -1 stands for one it did not.
  std::optional<double> operator[](const std::string& name) const {
    const auto found = figures.find(name);
    if (found == figures.end() || found->second < 0) return std::nullopt;
    return found->second;
  }

  Stop stop() const {
    const auto tail = figures.find("tail");
    if (tail == figures.end()) return Stop::other;
    if (tail->second >= 1) return Stop::afterTheRecording;
    return tail->second < 0 ? Stop::midSpeech : Stop::other;
  }
};

struct Configuration {
  std::string label;
  std::vector<std::vector<Run>> rounds;

  // The runs that stopped so, or all of them.
  std::vector<const Run*> runs(std::optional<Stop> stop) const {
    std::vector<const Run*> chosen;
    for (const auto& round : rounds) {
      for (const Run& run : round) {
        if (!stop || run.stop() == *stop) chosen.push_back(&run);
      }
    }
    return chosen;
  }
};

// The "raw word" and "raw run" lines of one round; words belong to the run line after them.
std::optional<std::vector<Run>> readRound(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<Run> runs;
  Run next;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (first != "raw") continue;
    if (second == "word") {
      double latency = 0;
      if (words >> latency) next.wordLatencies.push_back(latency);
    } else if (second == "final") {
      double latency = 0;
      if (words >> latency) next.finalLatencies.push_back(latency);
    } else if (second == "run") {
      std::string name;
      double value = 0;
      while (words >> name >> value) next.figures[name] = value;
      runs.push_back(std::move(next));
      next = Run{};
    }
  }
  return runs;
}

std::vector<double> valuesOf(const std::vector<const Run*>& runs, const std::string& name) {
  std::vector<double> values;
  for (const Run* run : runs) {
    if (auto value = (*run)[name]) values.push_back(*value);
  }
  return values;
}

// 0 for no values, as median.
double maximum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// "median (min-max)".
std::string spread(const std::vector<double>& values, int decimals) {
  if (values.empty()) return "-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return fixed(median(values), decimals) + " (" + fixed(*low, decimals) + "-" +
         fixed(*high, decimals) + ")";
}

std::string verdict(bool met) { return met ? " ok" : " MISSED"; }

void compare(const std::vector<Configuration>& configurations) {
  std::vector<std::string> header{"figure", "target"};
  for (const Configuration& c : configurations) header.push_back(c.label);
  Table table(header);
  const Configuration& reference = configurations.front();
  // Without the reference's own figure (0 here), a relative target gets no verdict.
  const double referenceRss = maximum(valuesOf(reference.runs(std::nullopt), "rss"));

  // Latencies over all words (utterances) of all runs; the spread is that of the rounds' own
  // figures.
  auto latencyRow = [&](const std::string& name, std::vector<double> Run::*field, double fraction,
                        std::optional<double> target) {
    std::vector<std::string> row{name, target ? "<= " + fixed(*target, 2) : ""};
    for (const Configuration& c : configurations) {
      std::vector<double> all, perRound;
      for (const auto& round : c.rounds) {
        std::vector<double> words;
        for (const Run& run : round) {
          if (run.stop() != Stop::afterTheRecording) continue;
          words.insert(words.end(), (run.*field).begin(), (run.*field).end());
        }
        if (!words.empty()) perRound.push_back(percentile(words, fraction));
        all.insert(all.end(), words.begin(), words.end());
      }
      if (all.empty()) {
        row.push_back("-");
        continue;
      }
      const double value = percentile(all, fraction);
      const auto [low, high] = std::minmax_element(perRound.begin(), perRound.end());
      row.push_back(fixed(value, 3) + " (" + fixed(*low, 3) + "-" + fixed(*high, 3) + ")" +
                    (target ? verdict(value <= *target) : ""));
    }
    table.add(row);
  };
  latencyRow("first showing, median (s)", &Run::wordLatencies, 0.5, 0.20);
  latencyRow("first showing, p95 (s)", &Run::wordLatencies, 0.95, std::nullopt);
  latencyRow("final text, median (s)", &Run::finalLatencies, 0.5, 0.6);
  latencyRow("final text, p95 (s)", &Run::finalLatencies, 0.95, std::nullopt);

  std::vector<std::string> revised{"revised: shown words the final text changes", ""};
  for (const Configuration& c : configurations) {
    double changed = 0, shown = 0;
    for (double v : valuesOf(c.runs(Stop::afterTheRecording), "revised")) changed += v;
    for (double v : valuesOf(c.runs(Stop::afterTheRecording), "shown")) shown += v;
    revised.push_back(shown > 0 ? fixed(100.0 * changed / shown, 1) + " %" : "-");
  }
  table.add(revised);

  auto medianRow = [&](const std::string& name, const std::string& figure, Stop stop,
                       double target) {
    std::vector<std::string> row{name, "<= " + fixed(target, 2) + " median"};
    for (const Configuration& c : configurations) {
      const auto values = valuesOf(c.runs(stop), figure);
      row.push_back(spread(values, 3) + (values.empty() ? "" : verdict(median(values) <= target)));
    }
    table.add(row);
  };
  medianRow("CPU cores while speaking", "cpu", Stop::afterTheRecording, 0.35);
  medianRow("stop in mid-speech -> end event (s)", "stop", Stop::midSpeech, 0.15);

  // The live transcripts' word errors; decode_speed measures the same recordings in batch.
  std::vector<std::string> errors{"WER of the final transcripts, live", ""};
  std::vector<std::string> rss{"peak RSS, VmHWM, max (MiB)", "<= " + reference.label};
  std::vector<std::string> counts{"runs after / mid-speech", ""};
  std::vector<std::string> words{"words left out / taken back (runs after)", ""};
  for (const Configuration& c : configurations) {
    const auto after = c.runs(Stop::afterTheRecording);
    double edits = 0, spoken = 0;
    for (double e : valuesOf(after, "edits")) edits += e;
    for (double w : valuesOf(after, "words")) spoken += w;
    errors.push_back(spoken > 0 ? fixed(100.0 * edits / spoken, 1) + " %" : "-");

    const double peak = maximum(valuesOf(c.runs(std::nullopt), "rss"));
    rss.push_back(peak <= 0 ? "-"
                            : fixed(peak, 1) + (&c == &reference || referenceRss <= 0
                                                    ? ""
                                                    : verdict(peak <= referenceRss)));

    counts.push_back(std::to_string(after.size()) + " / " +
                     std::to_string(c.runs(Stop::midSpeech).size()));
    std::size_t unmatched = 0, taken = 0;
    for (const Run* run : after) {
      unmatched += static_cast<std::size_t>((*run)["unmatched"].value_or(0));
      taken += static_cast<std::size_t>((*run)["taken"].value_or(0));
    }
    words.push_back(std::to_string(unmatched) + " / " + std::to_string(taken));
  }
  table.add(errors);
  table.add(rss);
  table.add(counts);
  table.add(words);
  table.print();
  std::printf(
      "\nmedian (min-max) over the runs; first showing and final text over all words and\n"
      "utterances of all runs after the recording, with the range of the rounds' own figures.\n");
}

}  // namespace
}  // namespace vornic::bench

int main(int argc, char** argv) {
  using vornic::bench::Configuration;
  std::vector<Configuration> configurations;
  bool incomplete = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "usage: side_by_side LABEL=FILE...\n");
      return 2;
    }
    const std::string label = argument.substr(0, equals);
    const std::string path = argument.substr(equals + 1);
    const auto round = vornic::bench::readRound(path);
    if (!round || round->empty()) {
      std::fprintf(stderr, "side_by_side: no runs in %s; left out\n", path.c_str());
      incomplete = true;
      continue;
    }
    auto found = std::find_if(configurations.begin(), configurations.end(),
                              [&](const Configuration& c) { return c.label == label; });
    if (found == configurations.end()) {
      configurations.push_back({label, {}});
      found = configurations.end() - 1;
    }
    found->rounds.push_back(*round);
  }
  if (configurations.empty()) {
    std::fprintf(stderr, "side_by_side: no runs to compare\n");
    return 2;
  }
  vornic::bench::compare(configurations);
  return incomplete ? 1 : 0;
}
