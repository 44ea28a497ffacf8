// What Debian installs for PocketSphinx and the tests and benchmarks use: the English model
// (package pocketsphinx-en-us) and the LibriVox recordings with their transcripts (package
// pocketsphinx-testdata).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/recorded_audio.h"

namespace vornic::testsupport {

// VORNIC_MODEL_ROOT and VORNIC_LIBRIVOX_DIR of the checkout's scripts/data-paths, which the
// helper's build and the scripts read too. Throw std::runtime_error when it lacks them.
const std::filesystem::path& modelRoot();
const std::filesystem::path& librivoxDir();

// A recording's WAV file, by its name without ".wav".
std::filesystem::path librivoxFile(const std::string& name);
Samples librivoxSamples(const std::string& name);

// The reference words of every recording, by name, normalised (word_matching.h).
std::map<std::string, std::vector<std::string>> librivoxTranscripts();
// One recording's reference words; throws std::runtime_error when there are none.
std::vector<std::string> librivoxTranscript(const std::string& name);

// Lays out a model for `locale` under root made of links to Debian's English model, except
// `brokenFile` (a path inside the locale's folder, e.g. "en-us/means"), which holds `contents`
// instead, or is missing when there are none.
void makeBrokenModel(const std::filesystem::path& root, const std::string& locale,
                     const std::filesystem::path& brokenFile,
                     const std::optional<std::string>& contents);

}  // namespace vornic::testsupport
