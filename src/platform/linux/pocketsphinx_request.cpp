#include "platform/linux/pocketsphinx_request.h"

#include <utility>

namespace vornic {

void PocketSphinxRequest::appendAudioPcmBuffer(const AudioBuffer& buffer) {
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

void PocketSphinxRequest::endAudio() {
  {
    std::lock_guard lock(mutex);
    ended = true;
  }
  changed.notify_all();
}

void PocketSphinxRequest::wake() {
  { std::lock_guard lock(mutex); }
  changed.notify_all();
}

PocketSphinxRequest::Batch PocketSphinxRequest::take(const std::function<bool()>& stopRequested) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return stopRequested() || !queue.empty() || ended; });
  Batch batch;
  batch.buffers.swap(queue);
  batch.ended = ended;
  return batch;
}

}  // namespace vornic
