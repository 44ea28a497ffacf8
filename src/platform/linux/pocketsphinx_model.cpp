/*
 * Loads one decoder in the background and lends it out through pairs of claim and release. load
 * publishes the decoder, its rates and the new state together under the mutex; claim sleeps until
 * the state, the busy flag or the caller's stop condition lets it go on. A failed load is
 * permanent, so later claims fail too unless they are stopped first.
 */
#include "platform/linux/pocketsphinx_model.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace vornic {
namespace {

// PocketSphinx ends the whole process (exit) on a malformed model definition, so its header is
// checked first: binary models begin with "BMDF", text ones with the version "0.3".
bool plausibleModelDefinition(const std::filesystem::path& mdef) {
  std::ifstream in(mdef, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  // A file that is missing or shorter than four bytes ends here, since fewer bytes were read.
  if (in.gcount() != sizeof head) return false;
  std::string_view text(head, sizeof head);
  return text == "BMDF" || text.substr(0, 3) == "0.3";
}

}  // namespace

PocketSphinxModel::PocketSphinxModel(SpeechModel model, std::string decoderSettings)
    : model(std::move(model)),
      decoderSettings(std::move(decoderSettings)),
      loader([this] { load(); }) {}

PocketSphinxModel::~PocketSphinxModel() {
  // The join comes first: load writes decoder on that thread, and only afterwards can it be read
  // here without the lock.
  loader.join();
  if (decoder != nullptr) ps_free(decoder);
}

PocketSphinxModel::Claim PocketSphinxModel::claim(const std::function<bool()>& stopRequested) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] {
    return stopRequested() || state == State::failed || (state == State::ready && !busy);
  });
  // Stop is tested before the state, so a cancelled caller never marks a ready decoder busy.
  if (stopRequested()) return Claim::stopped;
  if (state == State::failed) return Claim::failed;
  busy = true;
  return Claim::granted;
}

void PocketSphinxModel::release() {
  {
    std::lock_guard lock(mutex);
    busy = false;
  }
  changed.notify_all();
}

// The empty lock matters: a claim that has just tested its condition holds the mutex until it
// sleeps, so the notification cannot fall between the two and be lost.
void PocketSphinxModel::wake() {
  { std::lock_guard lock(mutex); }
  changed.notify_all();
}

void PocketSphinxModel::load() {
  ps_decoder_t* loaded = nullptr;
  if (plausibleModelDefinition(model.acousticModel / "mdef")) {
    std::vector<std::string> words{"-hmm",  model.acousticModel.string(),
                                   "-lm",   model.languageModel.string(),
                                   "-dict", model.dictionary.string()};
    std::istringstream settings(decoderSettings);
    // Splits at whitespace without quoting: "-maxhmmpf 3000" becomes two words, and a value cannot
    // contain a space.
    for (std::string word; settings >> word;) words.push_back(word);
    std::vector<char*> argv;
    // Filled only once words is complete, because a later push_back could move the strings these
    // pointers refer to.
    for (std::string& word : words) argv.push_back(word.data());
    // The parse copies the words.
    cmd_ln_t* config =
        cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
    if (config != nullptr) {
      loaded = ps_init(config);
      cmd_ln_free_r(config);
    }
  }
  double rate = 0;
  double frames = 0;
  if (loaded != nullptr) {
    // The acoustic model's feat.params may override the defaults.
    cmd_ln_t* config = ps_get_config(loaded);
    rate = cmd_ln_float32_r(config, "-samprate");
    frames = cmd_ln_int32_r(config, "-frate");
    // The task divides frame numbers by the frame rate, so a rate of zero must count as a failed
    // load.
    if (rate <= 0 || frames <= 0) {
      ps_free(loaded);
      loaded = nullptr;
    }
  }
  {
    std::lock_guard lock(mutex);
    decoder = loaded;
    samplesPerSecond = rate;
    framesPerSecond = frames;
    state = loaded != nullptr ? State::ready : State::failed;
  }
  changed.notify_all();
}

}  // namespace vornic
