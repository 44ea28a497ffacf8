/*
 * Decodes one request on a worker thread and reports through the handler. run borrows the decoder,
 * decode takes batches from the request, feed cuts them into chunks, and afterChunk decides after
 * each chunk whether to close the utterance or show a partial result. The utterance state starts
 * over with each utterance, while the stream state spans the whole task. Step::stop travels back
 * up to run, which ends any open utterance and returns the decoder.
 */
#include "platform/linux/pocketsphinx_task.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/spoken_text.h"
#include "platform/linux/tuning.h"
#include "platform/offline_speech_errors.h"

namespace vornic {
namespace {

PlatformError speechError(std::int64_t code) {
  return {std::string(offlineSpeech::errorDomain), code};
}

}  // namespace

// The worker starts during construction, so the handler may be called before the constructor has
// returned.
PocketSphinxTask::PocketSphinxTask(std::shared_ptr<PocketSphinxModel> model,
                                   std::shared_ptr<PocketSphinxRequest> request,
                                   RecognitionResultHandler handler, double maxUtteranceSeconds)
    : model(std::move(model)),
      request(std::move(request)),
      handler(std::move(handler)),
      maxUtteranceSeconds(maxUtteranceSeconds),
      worker([this] { run(); }) {}

PocketSphinxTask::~PocketSphinxTask() { cancel(); }

void PocketSphinxTask::cancel() {
  // The flag is set before the two wakes, because the woken waits test it again and would
  // otherwise go back to sleep.
  cancelled = true;
  if (request) request->wake();
  model->wake();
  // Lets concurrent cancels take turns: the first joins, and the next finds the worker no longer
  // joinable.
  std::lock_guard lock(joinMutex);
  // From the handler itself the flag suffices: deliver checks it.
  if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
}

void PocketSphinxTask::run() {
  auto stopRequested = [this] { return cancelled.load(); };
  switch (model->claim(stopRequested)) {
    case PocketSphinxModel::Claim::stopped:
      return;
    case PocketSphinxModel::Claim::failed:
      deliver(std::nullopt, speechError(offlineSpeech::modelUnavailableError));
      return;
    case PocketSphinxModel::Claim::granted:
      break;
  }
  decoder = model->decoderHeld();
  // Turns the limit into samples, the unit afterChunk counts in: 20 seconds at 16000 Hz gives
  // 320000.
  maxUtteranceSamples = static_cast<std::int64_t>(maxUtteranceSeconds * model->sampleRate());
  if (request) {
    decode();
  } else {
    deliver(std::nullopt, speechError(offlineSpeech::decoderFailedError));
  }
  // Still open after a cancel or a failed chunk. It must be ended before release, since the next
  // borrower could not start an utterance on this decoder.
  if (utterance.open) ps_end_utt(decoder);
  model->release();
}

void PocketSphinxTask::decode() {
  // A new stream restarts the decoder's frame count, the clock of the segments.
  if (ps_start_stream(decoder) < 0 || startUtterance() == Step::stop) return;
  auto stopRequested = [this] { return cancelled.load(); };
  while (!cancelled) {
    PocketSphinxRequest::Batch batch = request->take(stopRequested);
    // take also returns when stopped, perhaps with audio in the batch, which is then dropped.
    if (cancelled) return;
    for (const PcmAudioBuffer& buffer : batch.buffers) {
      if (feed(buffer) == Step::stop) return;
    }
    // Tested after the buffers are fed: take reads the end mark and empties the queue under one
    // lock, so this batch holds the last audio.
    if (batch.ended) {
      finish();
      return;
    }
  }
}

PocketSphinxTask::Step PocketSphinxTask::feed(const PcmAudioBuffer& buffer) {
  // The tolerance of half a hertz absorbs rounding: 16000.4 passes for a 16000 Hz model, 44100
  // does not. Nothing is resampled.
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
      // The sum needs 32 bits: stereo samples 30000 and 20000 add up to 50000, beyond a 16-bit
      // sample, before they average to 25000.
      std::int32_t sum = 0;
      for (std::uint32_t channel = 0; channel < channels; ++channel) {
        sum += samples[frame * channels + channel];
      }
      mono[frame] = static_cast<std::int16_t>(sum / static_cast<std::int32_t>(channels));
    }
    samples = mono.data();
  }
  // Short chunks let a cancel, the end of speech and new partial results be noticed within a long
  // buffer. The last chunk may be shorter.
  for (std::size_t offset = 0; offset < count; offset += tuning::decoderFeedSamples) {
    if (cancelled) return Step::stop;
    std::size_t length = std::min(tuning::decoderFeedSamples, count - offset);
    if (ps_process_raw(decoder, samples + offset, length, FALSE, FALSE) < 0) {
      return fail(offlineSpeech::decoderFailedError);
    }
    stream.samplesFed += static_cast<std::int64_t>(length);
    if (afterChunk() == Step::stop) return Step::stop;
  }
  return Step::goOn;
}

PocketSphinxTask::Step PocketSphinxTask::afterChunk() {
  bool speaking = ps_get_in_speech(decoder) != 0;
  // samplesFed already includes this chunk, so the utterance's length is counted from the end of
  // the chunk in which speech was first detected.
  if (speaking && !utterance.inSpeech) utterance.speechStart = stream.samplesFed;
  // With a limit of 320000 samples and speech noted at 48000, the utterance closes at the first
  // chunk that reaches 368000 or more.
  bool tooLong = speaking && stream.samplesFed - utterance.speechStart >= maxUtteranceSamples;
  if ((utterance.inSpeech && !speaking) || tooLong) {
    // Restarting the utterance also restarts voice activity detection.
    utterance.inSpeech = false;
    return closeUtterance();
  }
  utterance.inSpeech = speaking;
  if (request->reportsPartialResults()) {
    std::string text = spokenText(ps_get_hyp(decoder, nullptr));
    if (text != utterance.shownText) {
      // Remembered to suppress repeats, and to tell closeUtterance that the handler has text on
      // show.
      utterance.shownText = text;
      RecognitionResult partial;
      partial.bestTranscription.formattedString = std::move(text);
      deliver(partial, std::nullopt);
    }
  }
  return Step::goOn;
}

PocketSphinxTask::Step PocketSphinxTask::closeUtterance() {
  std::optional<Transcription> words = endUtterance();
  // endUtterance has already delivered the error.
  if (!words) return Step::stop;
  // An utterance that showed nothing and holds no word was a noise; the transcript stays.
  if (!words->segments.empty() || !utterance.shownText.empty()) {
    // Also reached without words if a partial result was shown; the empty result then replaces
    // that text.
    RecognitionResult result;
    result.bestTranscription = std::move(*words);
    result.hasSpeechRecognitionMetadata = true;
    deliver(result, std::nullopt);
  }
  utterance.shownText.clear();
  return startUtterance();
}

void PocketSphinxTask::finish() {
  std::optional<Transcription> words = endUtterance();
  if (!words) return;
  // heardWord covers the whole stream, so silence after earlier utterances still gives a final
  // result, with empty text, and not an error.
  if (!stream.heardWord) {
    deliver(std::nullopt, speechError(offlineSpeech::noSpeechError));
    return;
  }
  RecognitionResult result;
  result.bestTranscription = std::move(*words);
  result.hasSpeechRecognitionMetadata = true;
  result.isFinal = true;
  deliver(result, std::nullopt);
}

PocketSphinxTask::Step PocketSphinxTask::startUtterance() {
  if (ps_start_utt(decoder) < 0) return fail(offlineSpeech::decoderFailedError);
  // Set only after a successful start, so run does not end an utterance that never began.
  utterance.open = true;
  return Step::goOn;
}

// Ends the open utterance and reads its words, or delivers the failure.
std::optional<Transcription> PocketSphinxTask::endUtterance() {
  // Cleared before the call, so run does not end the utterance a second time if this fails.
  utterance.open = false;
  if (ps_end_utt(decoder) < 0) {
    fail(offlineSpeech::decoderFailedError);
    return std::nullopt;
  }
  Transcription words;
  double frameRate = model->frameRate();
  // ps_seg_next frees the iterator when it reaches the end, so the loop must run through; leaving
  // early would need ps_seg_free.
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
    double start = std::max(firstFrame / frameRate, stream.segmentsEnd);
    // lastFrame is inclusive, hence the added one. At 100 frames a second, frames 50 to 79 span
    // 0.50 to 0.80; if the previous word ended at 0.60, the segment becomes 0.60 with a duration
    // of 0.20. The max keeps a word lying wholly before that point at zero duration, not negative.
    double end = std::max((lastFrame + 1) / frameRate, start);
    words.segments.push_back({start, end - start});
    stream.segmentsEnd = end;
    appendWord(words.formattedString, word);
  }
  if (!words.segments.empty()) stream.heardWord = true;
  return words;
}

// Returns stop so that a caller can report and leave in one statement.
PocketSphinxTask::Step PocketSphinxTask::fail(std::int64_t code) {
  deliver(std::nullopt, speechError(code));
  return Step::stop;
}

void PocketSphinxTask::deliver(std::optional<RecognitionResult> result,
                               std::optional<PlatformError> error) {
  // A cancel from another thread that lands after this check still joins the worker, so it waits
  // for the handler call to finish.
  if (cancelled) return;
  handler(std::move(result), std::move(error));
}

}  // namespace vornic
