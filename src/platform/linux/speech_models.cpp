#include "platform/linux/speech_models.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/linux/dictionary_check.h"

namespace vornic {
namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The entries of folder in byte order of their names; an unreadable folder has none.
std::vector<fs::path> sortedEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  return entries;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<fs::path> acousticModelIn(const fs::path& folder, const std::string& name) {
  const fs::path own = folder / name;
  std::error_code error;
  if (fs::is_regular_file(own / "mdef", error)) return own;
  // There but closed to us: still the model's, so that the helper reports a model it cannot
  // read ("service-not-allowed") rather than a language it has no model for.
  if (error == std::errc::permission_denied && isFolder(own)) return own;
  for (const fs::path& entry : sortedEntries(folder)) {
    if (isFolder(entry) && isFile(entry / "mdef")) return entry;
  }
  return std::nullopt;
}

std::optional<fs::path> languageModelIn(const fs::path& folder, const std::string& name) {
  static constexpr std::array<std::string_view, 3> extensions = {".lm.bin", ".lm", ".lm.DMP"};
  for (std::string_view extension : extensions) {
    fs::path candidate = folder / (name + std::string(extension));
    if (isFile(candidate)) return candidate;
  }
  std::vector<fs::path> entries = sortedEntries(folder);
  for (std::string_view extension : extensions) {
    for (const fs::path& entry : entries) {
      std::string file = entry.filename().string();
      if (!endsWith(file, extension) || !isFile(entry)) continue;
      // A phone model recognises phonemes, not words.
      if (endsWith(file.substr(0, file.size() - extension.size()), "-phone")) continue;
      return entry;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> dictionaryIn(const fs::path& folder, const std::string& name) {
  if (isFile(folder / (name + ".dict"))) return folder / (name + ".dict");
  std::vector<fs::path> entries = sortedEntries(folder);
  for (std::string_view extension : {".dict", ".dic"}) {
    for (const fs::path& entry : entries) {
      if (endsWith(entry.filename().string(), extension) && isFile(entry)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<SpeechModel> findSpeechModels(const std::filesystem::path& root) {
  std::vector<SpeechModel> models;
  for (const fs::path& folder : sortedEntries(root)) {
    std::string name = folder.filename().string();
    if (name.empty() || name.front() == '.' || !isFolder(folder)) continue;
    std::optional<fs::path> acoustic = acousticModelIn(folder, name);
    std::optional<fs::path> language = languageModelIn(folder, name);
    std::optional<fs::path> dictionary = dictionaryIn(folder, name);
    // The recogniser's words are the dictionary's bytes: from a dictionary in a legacy 8-bit
    // encoding no result could be written, and from one with no word nothing could be heard;
    // either way the session would end without a word.
    if (acoustic && language && dictionary && dictionaryHasUsableWords(*dictionary)) {
      models.push_back({name, *acoustic, *language, *dictionary});
    }
  }
  return models;
}

std::filesystem::path defaultModelRoot() {
  const char* configured = std::getenv("VORNIC_MODEL_DIR");
  if (configured != nullptr && *configured != '\0') return configured;
  return VORNIC_DEFAULT_MODEL_ROOT;
}

}  // namespace vornic
