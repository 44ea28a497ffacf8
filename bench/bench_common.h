// What both benchmarks share: the LibriVox recordings and their transcripts, word error rate,
// plain-text tables and order statistics.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vornic::bench {

inline const std::filesystem::path librivoxDir = "/usr/share/pocketsphinx/test/data/librivox";
inline const std::filesystem::path modelRoot = "/usr/share/pocketsphinx/model";
inline constexpr double sampleRate = 16000;

// The samples of a 16 kHz mono 16-bit PCM WAV file, or none when it is not one.
inline std::optional<std::vector<std::int16_t>> readWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  auto little = [&](std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
  };
  bool formatOk = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::size_t body = at + 8;
    const std::size_t size = std::min<std::size_t>(little(at + 4, 4), bytes.size() - body);
    if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
      formatOk = little(body + 2, 2) == 1 && little(body + 4, 4) == sampleRate &&
                 little(body + 14, 2) == 16;
    } else if (bytes.compare(at, 4, "data") == 0) {
      if (!formatOk) return std::nullopt;
      std::vector<std::int16_t> samples(size / 2);
      std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
      return samples;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

inline void writeSilenceWav(const std::filesystem::path& path, double seconds) {
  const auto frames = static_cast<std::uint32_t>(seconds * sampleRate);
  std::ofstream out(path, std::ios::binary);
  auto put = [&](std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  out.write("RIFF", 4);
  put(36 + frames * 2, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(sampleRate), 4);
  put(static_cast<std::uint32_t>(sampleRate) * 2, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(frames * 2, 4);
  const std::vector<char> zeros(frames * 2, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Lower case, without the decoder's sentence marks and without the "(2)" of an alternate
// pronunciation, so that both decoders' outputs and the transcripts compare word for word.
inline std::vector<std::string> normalisedWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    if (word == "<s>" || word == "</s>" || word == "<sil>") continue;
    if (const auto open = word.find('('); open != std::string::npos && open > 0) {
      word.erase(open);
    }
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.push_back(word);
  }
  return words;
}

// The reference words of every recording, by its name without ".wav".
inline std::map<std::string, std::vector<std::string>> referenceTranscripts() {
  std::map<std::string, std::vector<std::string>> transcripts;
  std::ifstream in(librivoxDir / "transcription");
  for (std::string line; std::getline(in, line);) {
    const auto open = line.rfind('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    transcripts[line.substr(open + 1, close - open - 1)] = normalisedWords(line.substr(0, open));
  }
  return transcripts;
}

// Word-level edit distance: substitutions, insertions and deletions.
inline std::size_t wordEdits(const std::vector<std::string>& reference,
                             const std::vector<std::string>& hypothesis) {
  std::vector<std::size_t> previous(hypothesis.size() + 1), current(hypothesis.size() + 1);
  for (std::size_t j = 0; j <= hypothesis.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= reference.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= hypothesis.size(); ++j) {
      const std::size_t substitute = previous[j - 1] + (reference[i - 1] != hypothesis[j - 1]);
      current[j] = std::min({substitute, previous[j] + 1, current[j - 1] + 1});
    }
    std::swap(previous, current);
  }
  return previous[hypothesis.size()];
}

inline std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A plain-text table: the first column left-aligned, the others right-aligned.
class Table {
 public:
  explicit Table(std::vector<std::string> header) { rows.push_back(std::move(header)); }
  void add(std::vector<std::string> row) { rows.push_back(std::move(row)); }
  void rule() { rows.emplace_back(); }

  void print(std::FILE* out = stdout) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
      widths.resize(std::max(widths.size(), row.size()));
      for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    std::size_t total = 0;
    for (std::size_t width : widths) total += width + 2;
    auto printRule = [&] { std::fprintf(out, "%s\n", std::string(total, '-').c_str()); };
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].empty()) {
        printRule();
        continue;
      }
      for (std::size_t i = 0; i < rows[r].size(); ++i) {
        const int width = static_cast<int>(widths[i]);
        std::fprintf(out, i == 0 ? "%-*s  " : "%*s  ", width, rows[r][i].c_str());
      }
      std::fprintf(out, "\n");
      if (r == 0) printRule();
    }
  }

 private:
  std::vector<std::vector<std::string>> rows;
};

}  // namespace vornic::bench
