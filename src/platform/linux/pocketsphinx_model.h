// One model's PocketSphinx decoder: loaded on a thread of its own as soon as the object exists,
// then lent to one task at a time, since a decoder decodes one stream.
//
// Threads: claim and release on the borrowing task's thread, wake on any thread. The destructor
// waits for the load to finish (the library cannot stop it) and frees the decoder.
#pragma once

#include <pocketsphinx.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/speech_models.h"

namespace vornic {

class PocketSphinxModel {
 public:
  enum class Claim { granted, failed, stopped };

  // decoderSettings: command-line words added after the model files, e.g. "-maxhmmpf 3000".
  PocketSphinxModel(SpeechModel model, std::string decoderSettings);
  ~PocketSphinxModel();

  // Waits until the model is loaded and free, or has failed, or stopRequested answers true.
  // A granted claim holds the decoder until release.
  Claim claim(const std::function<bool()>& stopRequested);
  void release();

  // Makes waiting claims check their stop condition again.
  void wake();

  // The three below are valid after a granted claim.
  ps_decoder_t* decoderHeld() const { return decoder; }
  double sampleRate() const { return samplesPerSecond; }
  double frameRate() const { return framesPerSecond; }

 private:
  enum class State { loading, ready, failed };

  void load();

  const SpeechModel model;
  const std::string decoderSettings;
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::loading;
  bool busy = false;  // a task holds the decoder
  ps_decoder_t* decoder = nullptr;
  double samplesPerSecond = 0;
  double framesPerSecond = 0;
  std::thread loader;  // last: it starts once the fields above exist
};

}  // namespace vornic
