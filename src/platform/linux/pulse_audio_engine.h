// Microphone capture through libpulse: PulseAudio, or PipeWire's pulse
// server, whichever PULSE_SERVER or the client configuration names. The
// engine never starts a server of its own.
//
// Threads: every operation is called on the main thread. The tap block and the
// capture-lost handler run on the engine's mainloop thread. Only stop and
// removeTap may also be called from inside the tap block.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "fixed_values.h"
#include "platform/audio_engine.h"
#include "platform/linux/tuning.h"
#include "platform/platform.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vornic {

// Captures the server's default source as mono signed 16-bit audio at
// tuning::captureSampleRate (the server converts from whatever the microphone
// delivers) and hands it to the tap in buffers of exactly the requested number
// of frames.
class PulseAudioEngine final : public AudioEngine {
 public:
  PulseAudioEngine() = default;
  ~PulseAudioEngine() override;
  PulseAudioEngine(const PulseAudioEngine&) = delete;
  PulseAudioEngine& operator=(const PulseAudioEngine&) = delete;

  AudioInputNode& inputNode() override { return node; }
  // The stream stays on the source it opened and never stops for a change elsewhere: when its
  // source goes away it breaks, and that is a lost capture. So the handler is never called.
  void setConfigurationChangeHandler(std::function<void()>) override {}
  // Called on the mainloop thread, with its lock held, when the running stream fails or the server
  // goes away.
  void setCaptureLostHandler(std::function<void()> handler) override;
  void prepare() override {}
  // Waits at most tuning::serverAnswerSeconds for each answer of an unresponsive server.
  bool start() override;
  void stop() override;

 private:
  class Node final : public AudioInputNode {
   public:
    explicit Node(PulseAudioEngine& engine) : engine(engine) {}
    // {captureSampleRate, 1} when a server answers and has a default source that is not
    // the monitor of an output; {0, 0} otherwise. Bounded like start.
    AudioFormat inputFormat(int bus) override;
    void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                    AudioTapBlock block) override;
    void removeTap(int bus) override;

   private:
    PulseAudioEngine& engine;
  };

  enum class Phase { idle, starting, capturing };

  bool startLoop();
  bool connectLocked();
  bool hasMicrophoneLocked();
  bool waitLocked(const std::function<bool()>& done);
  void dropStreamLocked();
  void dropContextLocked();
  void captureLostLocked();
  void readLocked();

  static void onContextState(pa_context* context, void* engine);
  static void onStreamState(pa_stream* stream, void* engine);
  static void onStreamReadable(pa_stream* stream, std::size_t bytes, void* engine);

  Node node{*this};

  // Written on the main thread before the mainloop thread starts; the rest
  // is guarded by the mainloop's lock.
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  Phase phase = Phase::idle;
  bool lostReported = false;
  std::function<void()> lostHandler;
  // Shared so that a delivery in flight keeps its block alive even when the
  // block itself removes the tap.
  std::shared_ptr<const AudioTapBlock> tap;
  std::uint32_t tapFrames = fixed::tapBufferSize;
  std::vector<std::int16_t> pending;

  // How many stop and removeTap calls wait for the mainloop's lock: while any
  // does, deliveries pause, since a tap slower than the audio would otherwise
  // keep the mainloop thread holding it. A count, so that a call from inside
  // the tap cannot end the pause that another still waits on.
  std::atomic<int> callersWaiting = 0;
};

class PulseAudioEngineFactory final : public AudioEngineFactory {
 public:
  std::unique_ptr<AudioEngine> makeAudioEngine() override;
};

}  // namespace vornic
