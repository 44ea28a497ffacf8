#include "platform/linux/pocketsphinx_speech.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/linux/pcm_audio_buffer.h"
#include "platform/linux/speech_models.h"
#include "platform/offline_speech_errors.h"

namespace vornic {
namespace {

namespace fs = std::filesystem;

// Samples per decoder call: 64 ms at 16 kHz, so that partial results and cancellation stay
// prompt even when buffers arrive in a burst (the backlog of the model load).
constexpr std::size_t feedSamples = 1024;

PlatformError speechError(std::int64_t code) {
  return {std::string(offlineSpeech::errorDomain), code};
}

bool readable(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// PocketSphinx ends the whole process (exit) on a malformed model definition, so its header is
// checked first: binary models begin with "BMDF", text ones with the version "0.3".
bool plausibleModelDefinition(const fs::path& mdef) {
  std::ifstream in(mdef, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  if (in.gcount() != sizeof head) return false;
  std::string_view text(head, sizeof head);
  return text == "BMDF" || text.substr(0, 3) == "0.3";
}

// The word a decoder token stands for: empty for fillers (<s>, </s>, <sil>, [NOISE],
// ++NOISE++, (NULL)), the bare word for an alternate pronunciation ("read(2)").
std::string_view spokenWord(std::string_view token) {
  if (token.empty() || std::string_view("<[+(").find(token.front()) != std::string_view::npos) {
    return {};
  }
  std::size_t open = token.rfind('(');
  if (token.back() == ')' && open != std::string_view::npos && open > 0 &&
      open + 2 < token.size()) {
    std::string_view variant = token.substr(open + 1, token.size() - open - 2);
    if (std::all_of(variant.begin(), variant.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return token.substr(0, open);
    }
  }
  return token;
}

void appendWord(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

std::string spokenText(const char* hypothesis) {
  std::string text;
  std::string_view rest = hypothesis == nullptr ? "" : hypothesis;
  while (!rest.empty()) {
    std::size_t space = rest.find(' ');
    std::string_view word = spokenWord(rest.substr(0, space));
    if (!word.empty()) appendWord(text, word);
    rest = space == std::string_view::npos ? "" : rest.substr(space + 1);
  }
  return text;
}

// One model's decoder, loaded on a thread of its own and lent to one task at a time.
class LoadedModel {
 public:
  enum class Claim { granted, failed, stopped };

  explicit LoadedModel(SpeechModel model) : model(std::move(model)), loader([this] { load(); }) {}

  ~LoadedModel() {
    loader.join();
    if (decoder != nullptr) ps_free(decoder);
  }

  // Waits until the model is loaded and free, or has failed, or stopRequested answers true.
  Claim claim(const std::function<bool()>& stopRequested) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] {
      return stopRequested() || state == State::failed || (state == State::ready && !busy);
    });
    if (stopRequested()) return Claim::stopped;
    if (state == State::failed) return Claim::failed;
    busy = true;
    return Claim::granted;
  }

  void release() {
    {
      std::lock_guard lock(mutex);
      busy = false;
    }
    changed.notify_all();
  }

  // Makes waiting claims check their stop condition again.
  void wake() {
    { std::lock_guard lock(mutex); }
    changed.notify_all();
  }

  // The three below are valid after a granted claim.
  ps_decoder_t* decoderHeld() const { return decoder; }
  double sampleRate() const { return samplesPerSecond; }
  double frameRate() const { return framesPerSecond; }

 private:
  enum class State { loading, ready, failed };

  void load() {
    ps_decoder_t* loaded = nullptr;
    if (plausibleModelDefinition(model.acousticModel / "mdef")) {
      cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel.c_str(),
                                     "-lm", model.languageModel.c_str(), "-dict",
                                     model.dictionary.c_str(), static_cast<const char*>(nullptr));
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

  const SpeechModel model;
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::loading;
  bool busy = false;  // a task holds the decoder
  ps_decoder_t* decoder = nullptr;
  double samplesPerSecond = 0;
  double framesPerSecond = 0;
  std::thread loader;  // last: it starts once the fields above exist
};

}  // namespace

// The audio queue between the audio thread and the task's thread.
class PocketSphinxRequest final : public RecognitionRequest {
 public:
  struct Batch {
    std::deque<PcmAudioBuffer> buffers;
    bool ended = false;  // no audio follows these buffers
    bool captureLost = false;
  };

  void setShouldReportPartialResults(bool value) override { partialResults = value; }
  // Accepted and ignored: recognition is always on this machine, and the
  // language models have no punctuation.
  void setRequiresOnDeviceRecognition(bool) override {}
  void setAddsPunctuation(bool) override {}

  void appendAudioPcmBuffer(const AudioBuffer& buffer) override {
    // Only the Linux engine's buffers hold samples this request can read. Any other is queued
    // without a format, which makes the task fail rather than decode nothing in silence.
    const auto* pcm = dynamic_cast<const PcmAudioBuffer*>(&buffer);
    if (pcm != nullptr && pcm->samples.empty()) return;
    PcmAudioBuffer copy = pcm != nullptr ? *pcm : PcmAudioBuffer();  // made before the short lock
    {
      std::lock_guard lock(mutex);
      if (ended) return;
      queue.push_back(std::move(copy));
    }
    changed.notify_all();
  }

  void endAudio() override {
    {
      std::lock_guard lock(mutex);
      ended = true;
    }
    changed.notify_all();
  }

  bool reportsPartialResults() const { return partialResults; }

  void markCaptureLost() {
    {
      std::lock_guard lock(mutex);
      lost = true;
    }
    changed.notify_all();
  }

  // Makes a waiting take check its stop condition again.
  void wake() {
    { std::lock_guard lock(mutex); }
    changed.notify_all();
  }

  // Waits for audio, its end, a lost capture or stopRequested, then takes all queued audio.
  Batch take(const std::function<bool()>& stopRequested) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopRequested() || !queue.empty() || ended || lost; });
    Batch batch;
    batch.buffers.swap(queue);
    batch.ended = ended;
    batch.captureLost = lost;
    return batch;
  }

 private:
  std::atomic<bool> partialResults{true};
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PcmAudioBuffer> queue;
  bool ended = false;
  bool lost = false;
};

namespace {

class PocketSphinxTask final : public RecognitionTask {
 public:
  PocketSphinxTask(std::shared_ptr<LoadedModel> model, std::shared_ptr<PocketSphinxRequest> request,
                   RecognitionResultHandler handler, double maxUtteranceSeconds)
      : model(std::move(model)),
        request(std::move(request)),
        handler(std::move(handler)),
        maxUtteranceSeconds(maxUtteranceSeconds),
        worker([this] { run(); }) {}

  // Not from its own handler: the thread cannot join itself.
  ~PocketSphinxTask() override { cancel(); }

  void cancel() override {
    cancelled = true;
    if (request) request->wake();
    model->wake();
    std::lock_guard lock(joinMutex);
    // From the handler itself the flag suffices: deliver checks it.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  }

 private:
  enum class Step { goOn, stop };

  void run() {
    auto stopRequested = [this] { return cancelled.load(); };
    switch (model->claim(stopRequested)) {
      case LoadedModel::Claim::stopped:
        return;
      case LoadedModel::Claim::failed:
        deliver(std::nullopt, speechError(offlineSpeech::modelUnavailableError));
        return;
      case LoadedModel::Claim::granted:
        break;
    }
    decoder = model->decoderHeld();
    maxUtteranceSamples = static_cast<std::int64_t>(maxUtteranceSeconds * model->sampleRate());
    if (request) {
      decode();
    } else {
      deliver(std::nullopt, speechError(offlineSpeech::decoderFailedError));
    }
    if (utteranceOpen) ps_end_utt(decoder);
    model->release();
  }

  void decode() {
    // A new stream restarts the decoder's frame count, the clock of the segments.
    if (ps_start_stream(decoder) < 0 || startUtterance() == Step::stop) return;
    auto stopRequested = [this] { return cancelled.load(); };
    while (!cancelled) {
      PocketSphinxRequest::Batch batch = request->take(stopRequested);
      if (cancelled) return;
      if (batch.captureLost) {
        deliver(std::nullopt, speechError(offlineSpeech::captureLostError));
        return;
      }
      for (const PcmAudioBuffer& buffer : batch.buffers) {
        if (feed(buffer) == Step::stop) return;
      }
      if (batch.ended) {
        finish();
        return;
      }
    }
  }

  Step feed(const PcmAudioBuffer& buffer) {
    if (std::abs(buffer.format().sampleRate - model->sampleRate()) >= 0.5) {
      return fail(offlineSpeech::decoderFailedError);
    }
    std::uint32_t channels = buffer.format().channelCount;
    if (channels == 0) return Step::goOn;
    const std::int16_t* samples = buffer.samples.data();
    std::size_t count = buffer.samples.size();
    std::vector<std::int16_t> mono;
    if (channels > 1) {
      count = buffer.frameLength();
      mono.resize(count);
      for (std::size_t frame = 0; frame < count; ++frame) {
        std::int32_t sum = 0;
        for (std::uint32_t channel = 0; channel < channels; ++channel) {
          sum += samples[frame * channels + channel];
        }
        mono[frame] = static_cast<std::int16_t>(sum / static_cast<std::int32_t>(channels));
      }
      samples = mono.data();
    }
    for (std::size_t offset = 0; offset < count; offset += feedSamples) {
      if (cancelled) return Step::stop;
      std::size_t length = std::min(feedSamples, count - offset);
      if (ps_process_raw(decoder, samples + offset, length, FALSE, FALSE) < 0) {
        return fail(offlineSpeech::decoderFailedError);
      }
      samplesFed += static_cast<std::int64_t>(length);
      if (afterChunk() == Step::stop) return Step::stop;
    }
    return Step::goOn;
  }

  Step afterChunk() {
    bool speaking = ps_get_in_speech(decoder) != 0;
    if (speaking && !inSpeech) speechStart = samplesFed;
    bool tooLong = speaking && samplesFed - speechStart >= maxUtteranceSamples;
    if ((inSpeech && !speaking) || tooLong) {
      // Restarting the utterance also restarts voice activity detection.
      inSpeech = false;
      return closeUtterance();
    }
    inSpeech = speaking;
    if (request->reportsPartialResults()) {
      std::string text = spokenText(ps_get_hyp(decoder, nullptr));
      if (text != shownText) {
        shownText = text;
        RecognitionResult partial;
        partial.bestTranscription.formattedString = std::move(text);
        deliver(partial, std::nullopt);
      }
    }
    return Step::goOn;
  }

  Step closeUtterance() {
    std::optional<Transcription> words = endUtterance();
    if (!words) return Step::stop;
    // An utterance that showed nothing and holds no word was a noise; the transcript stays.
    if (!words->segments.empty() || !shownText.empty()) {
      RecognitionResult result;
      result.bestTranscription = std::move(*words);
      result.hasSpeechRecognitionMetadata = true;
      deliver(result, std::nullopt);
    }
    shownText.clear();
    return startUtterance();
  }

  void finish() {
    std::optional<Transcription> words = endUtterance();
    if (!words) return;
    if (!heardWord) {
      deliver(std::nullopt, speechError(offlineSpeech::noSpeechError));
      return;
    }
    RecognitionResult result;
    result.bestTranscription = std::move(*words);
    result.hasSpeechRecognitionMetadata = true;
    result.isFinal = true;
    deliver(result, std::nullopt);
  }

  Step startUtterance() {
    if (ps_start_utt(decoder) < 0) return fail(offlineSpeech::decoderFailedError);
    utteranceOpen = true;
    return Step::goOn;
  }

  // Ends the open utterance and reads its words, or delivers the failure.
  std::optional<Transcription> endUtterance() {
    utteranceOpen = false;
    if (ps_end_utt(decoder) < 0) {
      fail(offlineSpeech::decoderFailedError);
      return std::nullopt;
    }
    Transcription words;
    double frameRate = model->frameRate();
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment != nullptr;
         segment = ps_seg_next(segment)) {
      std::string_view word = spokenWord(ps_seg_word(segment));
      if (word.empty()) continue;
      int firstFrame = 0;
      int lastFrame = 0;
      ps_seg_frames(segment, &firstFrame, &lastFrame);
      // Frames count from the start of the stream. The decoder replays a little audio from
      // before an utterance's start, so a word may reach back into the previous utterance; it
      // is clipped there to keep the segments of the whole task in time order.
      double start = std::max(firstFrame / frameRate, segmentsEnd);
      double end = std::max((lastFrame + 1) / frameRate, start);
      words.segments.push_back({start, end - start});
      segmentsEnd = end;
      appendWord(words.formattedString, word);
    }
    if (!words.segments.empty()) heardWord = true;
    return words;
  }

  Step fail(std::int64_t code) {
    deliver(std::nullopt, speechError(code));
    return Step::stop;
  }

  void deliver(std::optional<RecognitionResult> result, std::optional<PlatformError> error) {
    if (cancelled) return;
    handler(std::move(result), std::move(error));
  }

  const std::shared_ptr<LoadedModel> model;
  const std::shared_ptr<PocketSphinxRequest> request;
  const RecognitionResultHandler handler;
  const double maxUtteranceSeconds;
  std::atomic<bool> cancelled{false};
  std::mutex joinMutex;

  // Worker thread only.
  ps_decoder_t* decoder = nullptr;
  std::int64_t maxUtteranceSamples = 0;
  std::int64_t samplesFed = 0;   // since the request's first buffer
  std::int64_t speechStart = 0;  // where the voice activity began, in samplesFed
  bool inSpeech = false;
  bool utteranceOpen = false;
  bool heardWord = false;
  std::string shownText;   // the last partial's text in the open utterance
  double segmentsEnd = 0;  // end of the last segment delivered, seconds

  std::thread worker;  // last: it starts once the fields above exist
};

class PocketSphinxRecognizer final : public SpeechRecognizer {
 public:
  PocketSphinxRecognizer(SpeechModel model, double maxUtteranceSeconds)
      : files(model),
        loaded(std::make_shared<LoadedModel>(std::move(model))),
        maxUtteranceSeconds(maxUtteranceSeconds) {}

  bool isAvailable() const override {
    return readable(files.acousticModel / "mdef") && readable(files.languageModel) &&
           readable(files.dictionary);
  }

  bool supportsOnDeviceRecognition() const override { return true; }

  std::unique_ptr<RecognitionTask> recognitionTask(std::shared_ptr<RecognitionRequest> request,
                                                   RecognitionResultHandler handler) override {
    // Requests come from the same service; anything else makes the task fail.
    return std::make_unique<PocketSphinxTask>(
        loaded, std::dynamic_pointer_cast<PocketSphinxRequest>(std::move(request)),
        std::move(handler), maxUtteranceSeconds);
  }

 private:
  const SpeechModel files;
  const std::shared_ptr<LoadedModel> loaded;
  const double maxUtteranceSeconds;
};

}  // namespace

PocketSphinxSpeechService::PocketSphinxSpeechService(std::filesystem::path modelRoot,
                                                     double maxUtteranceSeconds)
    : modelRoot(std::move(modelRoot)), maxUtteranceSeconds(maxUtteranceSeconds) {}

PocketSphinxSpeechService::~PocketSphinxSpeechService() = default;

std::vector<SpeechLocale> PocketSphinxSpeechService::supportedLocales() {
  std::vector<SpeechLocale> locales;
  for (SpeechModel& model : findSpeechModels(modelRoot)) {
    locales.push_back({std::move(model.identifier)});
  }
  return locales;
}

std::shared_ptr<SpeechRecognizer> PocketSphinxSpeechService::makeRecognizer(
    const SpeechLocale& locale) {
  for (SpeechModel& model : findSpeechModels(modelRoot)) {
    if (model.identifier == locale.identifier) {
      return std::make_shared<PocketSphinxRecognizer>(std::move(model), maxUtteranceSeconds);
    }
  }
  return nullptr;
}

int PocketSphinxSpeechService::authorizationStatus() { return permissionAuthorized; }

void PocketSphinxSpeechService::requestAuthorization(std::function<void(int status)> answer) {
  std::lock_guard lock(mutex);
  answerThreads.emplace_back([answer = std::move(answer)] { answer(permissionAuthorized); });
}

std::shared_ptr<RecognitionRequest> PocketSphinxSpeechService::makeRequest() {
  auto request = std::make_shared<PocketSphinxRequest>();
  std::lock_guard lock(mutex);
  std::erase_if(requests, [](const std::weak_ptr<PocketSphinxRequest>& r) { return r.expired(); });
  requests.push_back(request);
  return request;
}

void PocketSphinxSpeechService::captureLost() {
  std::lock_guard lock(mutex);
  for (const std::weak_ptr<PocketSphinxRequest>& weak : requests) {
    if (std::shared_ptr<PocketSphinxRequest> request = weak.lock()) request->markCaptureLost();
  }
}

}  // namespace vornic
