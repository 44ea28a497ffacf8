#include "platform/linux/pulse_audio_engine.h"

#include <pulse/pulseaudio.h>
#include <time.h>

#include <cstdlib>
#include <utility>

#include "platform/linux/pcm_audio_buffer.h"
#include "platform/linux/tuning.h"

namespace vornic {

namespace {

constexpr AudioFormat captureFormat{tuning::captureSampleRate, 1};
constexpr pa_usec_t answerTimeout = tuning::serverAnswerSeconds * PA_USEC_PER_SEC;

// Holds the mainloop's lock, except on the mainloop thread itself, which
// already holds it while it runs our callbacks.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop)
      : loop(loop != nullptr && !pa_threaded_mainloop_in_thread(loop) ? loop : nullptr) {
    if (this->loop != nullptr) pa_threaded_mainloop_lock(this->loop);
  }
  ~LoopLock() {
    if (loop != nullptr) pa_threaded_mainloop_unlock(loop);
  }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop;
};

struct Deadline {
  pa_threaded_mainloop* loop;
  bool passed = false;
};

void onDeadline(pa_mainloop_api*, pa_time_event*, const timeval*, void* deadline) {
  auto* d = static_cast<Deadline*>(deadline);
  d->passed = true;
  pa_threaded_mainloop_signal(d->loop, 0);
}

struct SourceLookup {
  pa_threaded_mainloop* loop;
  bool done = false;
  bool microphone = false;
};

void onSourceInfo(pa_context*, const pa_source_info* info, int last, void* lookup) {
  auto* l = static_cast<SourceLookup*>(lookup);
  if (last == 0 && info != nullptr) {
    // A monitor only echoes an output: on a machine without a microphone
    // the server makes one the default source.
    l->microphone = info->monitor_of_sink == PA_INVALID_INDEX;
  } else {
    l->done = true;
  }
  pa_threaded_mainloop_signal(l->loop, 0);
}

}  // namespace

PulseAudioEngine::~PulseAudioEngine() {
  if (loop != nullptr) {
    {
      LoopLock lock(loop);
      phase = Phase::idle;
      dropContextLocked();
    }
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }
}

AudioFormat PulseAudioEngine::Node::inputFormat(int bus) {
  if (bus != 0 || !engine.startLoop()) return {};
  LoopLock lock(engine.loop);
  if (!engine.connectLocked() || !engine.hasMicrophoneLocked()) return {};
  return captureFormat;
}

void PulseAudioEngine::Node::installTap(int bus, std::uint32_t bufferSize, AudioFormat,
                                        AudioTapBlock block) {
  if (bus != 0) return;
  LoopLock lock(engine.loop);
  engine.tap = std::make_shared<const AudioTapBlock>(std::move(block));
  engine.tapFrames = bufferSize > 0 ? bufferSize : fixed::tapBufferSize;
}

void PulseAudioEngine::Node::removeTap(int bus) {
  if (bus != 0) return;
  // Deliveries run under the mainloop's lock, so once we hold it none is
  // under way, and none follows once the block is gone.
  ++engine.callersWaiting;
  LoopLock lock(engine.loop);
  --engine.callersWaiting;
  engine.tap.reset();
}

void PulseAudioEngine::setCaptureLostHandler(std::function<void()> handler) {
  LoopLock lock(loop);
  lostHandler = std::move(handler);
}

bool PulseAudioEngine::start() {
  if (!startLoop()) return false;
  LoopLock lock(loop);
  if (phase != Phase::idle) return true;
  dropStreamLocked();
  if (!connectLocked()) return false;

  const pa_sample_spec spec{PA_SAMPLE_S16LE, tuning::captureSampleRate, 1};
  stream = pa_stream_new(context, "Speech input", &spec, nullptr);
  if (stream == nullptr) return false;
  pa_stream_set_state_callback(stream, &onStreamState, this);
  pa_stream_set_read_callback(stream, &onStreamReadable, this);

  // Fragments of about one tap buffer keep the delay to the recogniser low;
  // ADJUST_LATENCY asks the source itself for that latency.
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = static_cast<std::uint32_t>(-1);
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(-1);
  attributes.fragsize = tapFrames * sizeof(std::int16_t);

  pending.clear();
  phase = Phase::starting;
  // DONT_MOVE: when the microphone goes away, the server would otherwise move the stream to
  // another source, on a machine with speakers their monitor, and what they play would become
  // the user's text. Unmovable, the stream is killed instead and the capture is lost.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(stream, nullptr, &attributes, flags) < 0) {
    phase = Phase::idle;
    dropStreamLocked();
    return false;
  }
  const bool ready = waitLocked([this] {
                       const auto state = pa_stream_get_state(stream);
                       return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
                     }) &&
                     pa_stream_get_state(stream) == PA_STREAM_READY;
  if (!ready) {
    phase = Phase::idle;
    dropStreamLocked();
    return false;
  }
  phase = Phase::capturing;
  return true;
}

void PulseAudioEngine::stop() {
  if (loop == nullptr) return;
  ++callersWaiting;
  LoopLock lock(loop);
  --callersWaiting;
  phase = Phase::idle;
  if (pa_threaded_mainloop_in_thread(loop)) {
    // Called from the tap: freeing the stream inside its own callback is not
    // safe, so only silence it; the next start or the destructor frees it.
    if (stream != nullptr) {
      pa_stream_set_read_callback(stream, nullptr, nullptr);
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_operation* cork = pa_stream_cork(stream, 1, nullptr, nullptr);
      if (cork != nullptr) pa_operation_unref(cork);
    }
    return;
  }
  dropStreamLocked();
  pending.clear();
}

bool PulseAudioEngine::startLoop() {
  if (loop != nullptr) return true;
  loop = pa_threaded_mainloop_new();
  if (loop == nullptr) return false;
  pa_threaded_mainloop_set_name(loop, "vornic-audio");
  if (pa_threaded_mainloop_start(loop) < 0) {
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
    return false;
  }
  return true;
}

bool PulseAudioEngine::connectLocked() {
  if (context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) return true;
  dropContextLocked();

  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vornic speech");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "vornic-speech");
  context =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Vornic speech", properties);
  pa_proplist_free(properties);
  if (context == nullptr) return false;
  pa_context_set_state_callback(context, &onContextState, this);

  // No server name: libpulse honours PULSE_SERVER, client.conf and the
  // session's own server, and NOAUTOSPAWN keeps it from starting one.
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    dropContextLocked();
    return false;
  }
  const bool ready = waitLocked([this] {
                       const auto state = pa_context_get_state(context);
                       return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                     }) &&
                     pa_context_get_state(context) == PA_CONTEXT_READY;
  if (!ready) dropContextLocked();
  return ready;
}

bool PulseAudioEngine::hasMicrophoneLocked() {
  SourceLookup lookup{loop};
  pa_operation* operation =
      pa_context_get_source_info_by_name(context, "@DEFAULT_SOURCE@", &onSourceInfo, &lookup);
  if (operation == nullptr) return false;
  const bool answered = waitLocked([&lookup] { return lookup.done; });
  // Cancelling also keeps a late answer away from the lookup on our stack.
  if (!answered) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return answered && lookup.microphone;
}

// Waits with the lock held (the wait releases it) until done() or until the
// server has had answerTimeout to answer.
bool PulseAudioEngine::waitLocked(const std::function<bool()>& done) {
  Deadline deadline{loop};
  pa_time_event* timer =
      pa_context_rttime_new(context, pa_rtclock_now() + answerTimeout, &onDeadline, &deadline);
  if (timer == nullptr) return done();
  while (!done() && !deadline.passed) pa_threaded_mainloop_wait(loop);
  pa_threaded_mainloop_get_api(loop)->time_free(timer);
  return done();
}

void PulseAudioEngine::dropStreamLocked() {
  if (stream == nullptr) return;
  pa_stream_set_read_callback(stream, nullptr, nullptr);
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  stream = nullptr;
}

void PulseAudioEngine::dropContextLocked() {
  dropStreamLocked();
  if (context == nullptr) return;
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_context_disconnect(context);
  pa_context_unref(context);
  context = nullptr;
}

void PulseAudioEngine::captureLostLocked() {
  if (phase != Phase::capturing) return;
  phase = Phase::idle;
  if (lostReported) return;
  lostReported = true;
  if (lostHandler) lostHandler();
}

void PulseAudioEngine::readLocked() {
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (stream != nullptr && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
    const std::size_t samples = bytes / sizeof(std::int16_t);
    if (data == nullptr) {
      pending.insert(pending.end(), samples, 0);  // a hole: the server lost audio
    } else {
      const auto* first = static_cast<const std::int16_t*>(data);
      pending.insert(pending.end(), first, first + samples);
    }
    pa_stream_drop(stream);
  }

  // Deliveries begin once start has returned: a tap slower than real time
  // must not keep start from ever taking the lock back.
  std::size_t used = 0;
  while (pending.size() - used >= tapFrames && phase == Phase::capturing && callersWaiting == 0) {
    PcmAudioBuffer buffer(
        captureFormat,
        std::vector<std::int16_t>(pending.begin() + used, pending.begin() + used + tapFrames));
    used += tapFrames;
    const auto block = tap;
    if (block && *block) (*block)(buffer, 0);
  }
  pending.erase(pending.begin(), pending.begin() + used);
}

void PulseAudioEngine::onContextState(pa_context* context, void* engine) {
  auto* self = static_cast<PulseAudioEngine*>(engine);
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) self->captureLostLocked();
  pa_threaded_mainloop_signal(self->loop, 0);
}

void PulseAudioEngine::onStreamState(pa_stream* stream, void* engine) {
  auto* self = static_cast<PulseAudioEngine*>(engine);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) self->captureLostLocked();
  pa_threaded_mainloop_signal(self->loop, 0);
}

void PulseAudioEngine::onStreamReadable(pa_stream*, std::size_t, void* engine) {
  static_cast<PulseAudioEngine*>(engine)->readLocked();
}

std::unique_ptr<AudioEngine> PulseAudioEngineFactory::makeAudioEngine() {
  return std::make_unique<PulseAudioEngine>();
}

}  // namespace vornic
