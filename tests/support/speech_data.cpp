/*
 * Finds the installed speech model and recordings through a paths file in the checkout, and serves
 * them to tests. The two directory functions look their path up once and keep it; the recording,
 * transcript and broken-model functions build on them. Transcripts go through normalisedWords(),
 * so they compare directly with recognised words that did too.
 */
#include "support/speech_data.h"

#include <fstream>
#include <stdexcept>

#include "support/word_matching.h"

namespace vornic::testsupport {

namespace fs = std::filesystem;

namespace {

// Takes the first line that starts with name=, and returns what follows the sign unchanged.
fs::path dataPath(const std::string& name) {
  const fs::path file = VORNIC_SOURCE_DIR "/scripts/data-paths";
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  }
  throw std::runtime_error("no " + name + " in " + file.string());
}

}  // namespace

const fs::path& modelRoot() {
  // Looked up on the first call only; if that throws, the next call tries again.
  static const fs::path path = dataPath("VORNIC_MODEL_ROOT");
  return path;
}

const fs::path& librivoxDir() {
  static const fs::path path = dataPath("VORNIC_LIBRIVOX_DIR");
  return path;
}

fs::path librivoxFile(const std::string& name) { return librivoxDir() / (name + ".wav"); }

Samples librivoxSamples(const std::string& name) { return readRecording(librivoxFile(name)); }

std::map<std::string, std::vector<std::string>> librivoxTranscripts() {
  // Each line: the words, then the recording's name in parentheses.
  std::map<std::string, std::vector<std::string>> transcripts;
  std::ifstream in(librivoxDir() / "transcription");
  for (std::string line; std::getline(in, line);) {
    // The last parentheses count, so earlier ones in the text do no harm: "he was (not) (r1)" is
    // filed under r1. Lines without a pair are skipped.
    const auto open = line.rfind('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    transcripts[line.substr(open + 1, close - open - 1)] = normalisedWords(line.substr(0, open));
  }
  return transcripts;
}

std::vector<std::string> librivoxTranscript(const std::string& name) {
  const auto transcripts = librivoxTranscripts();
  const auto found = transcripts.find(name);
  // An unreadable transcription file gives an empty map, and so ends here too.
  if (found == transcripts.end() || found->second.empty()) {
    throw std::runtime_error("no transcript of " + name + " in " + librivoxDir().string());
  }
  return found->second;
}

void makeBrokenModel(const fs::path& root, const std::string& locale, const fs::path& brokenFile,
                     const std::optional<std::string>& contents) {
  const fs::path english = modelRoot() / "en-us";
  const fs::path folder = root / locale;
  fs::create_directories(folder / locale);
  // The files are linked one by one, not the folder as a whole, so that one can be replaced.
  // create_symlink throws if the name exists, so root must not hold this locale yet.
  for (const fs::directory_entry& entry : fs::directory_iterator(english / "en-us")) {
    fs::create_symlink(entry.path(), folder / locale / entry.path().filename());
  }
  fs::create_symlink(english / "en-us.lm.bin", folder / (locale + ".lm.bin"));
  fs::create_symlink(english / "cmudict-en-us.dict", folder / (locale + ".dict"));
  const fs::path broken = folder / brokenFile;
  // The link has to go before writing: opening it for output would follow it and overwrite the
  // installed model's file.
  fs::remove(broken);
  if (contents) std::ofstream(broken, std::ios::binary) << *contents;
}

}  // namespace vornic::testsupport
