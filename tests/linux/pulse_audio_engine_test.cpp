// The PulseAudio engine against a private sound server whose microphone is a
// pipe that feed-pipe plays known audio into.
#include "platform/linux/pulse_audio_engine.h"
#include "platform/linux/pcm_audio_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_output.h"
#include "support/recorded_audio.h"
#include "support/sound_server.h"
#include "support/temporary_folder.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using testsupport::CapturedOutput;
using testsupport::PipeFeeder;
using testsupport::PrivateSoundServer;
using testsupport::TemporaryFolder;

constexpr auto eventTimeout = 15s;
// How long a test watches for calls that must not come: several tap buffers.
constexpr auto quietWindow = 300ms;

// The lost captures that any engine of the test has reported.
struct LostMarks {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
} lostMarks;

// Everything the tap delivered, for the test thread to wait on.
class TapRecorder {
 public:
  AudioTapBlock block() {
    return [this](const AudioBuffer& buffer, double) {
      std::lock_guard lock(mutex);
      if (removed) lateCalls++;
      lengths.push_back(buffer.frameLength());
      formats.push_back(buffer.format());
      const auto& pcm = dynamic_cast<const PcmAudioBuffer&>(buffer);
      samples.insert(samples.end(), pcm.samples.begin(), pcm.samples.end());
      changed.notify_all();
    };
  }

  bool waitUntil(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, eventTimeout, condition);
  }
  std::size_t calls() {
    std::lock_guard lock(mutex);
    return lengths.size();
  }
  // From here on any call is one too many: watches for one for several buffers' time.
  void expectNoMoreCalls() {
    {
      std::lock_guard lock(mutex);
      removed = true;
    }
    std::this_thread::sleep_for(quietWindow);
    std::lock_guard lock(mutex);
    EXPECT_EQ(lateCalls, 0);
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint32_t> lengths;
  std::vector<AudioFormat> formats;
  std::vector<std::int16_t> samples;
  bool removed = false;
  int lateCalls = 0;
};

// Noise-like samples that cannot be mistaken for silence or for a shifted
// copy of themselves.
std::vector<std::int16_t> pattern(std::size_t count) {
  std::vector<std::int16_t> out(count);
  std::uint32_t state = 12345;
  for (auto& sample : out) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<std::int16_t>((state >> 16) | 1);
  }
  return out;
}

class PulseAudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PULSE_SERVER", server.pulseServer().c_str(), 1);
    std::lock_guard lock(lostMarks.mutex);
    lostMarks.count = 0;
  }
  void TearDown() override { unsetenv("PULSE_SERVER"); }

  // Every engine reports its lost capture as the session's handler would learn of it.
  std::unique_ptr<AudioEngine> makeEngine() {
    auto engine = factory.makeAudioEngine();
    engine->setCaptureLostHandler([] {
      std::lock_guard lock(lostMarks.mutex);
      lostMarks.count++;
      lostMarks.changed.notify_all();
    });
    return engine;
  }

  // The microphone plays silence from now until the test ends.
  void playSilence() { feeder.emplace(server, std::vector<std::string>{}); }

  // Starts capture into recorder; the microphone plays silence unless the test gave it more.
  std::unique_ptr<AudioEngine> capturing(TapRecorder& recorder) {
    if (!feeder) playSilence();
    auto engine = makeEngine();
    auto& node = engine->inputNode();
    const auto format = node.inputFormat(0);
    node.installTap(0, 1024, format, recorder.block());
    engine->prepare();
    EXPECT_TRUE(engine->start());
    EXPECT_TRUE(recorder.waitUntil([&] { return !recorder.lengths.empty(); }));
    return engine;
  }

  bool waitForLost(int count) {
    std::unique_lock lock(lostMarks.mutex);
    return lostMarks.changed.wait_for(lock, eventTimeout, [&] { return lostMarks.count >= count; });
  }
  int lostCount() {
    std::lock_guard lock(lostMarks.mutex);
    return lostMarks.count;
  }

  PrivateSoundServer server;
  std::optional<PipeFeeder> feeder;
  PulseAudioEngineFactory factory;
};

TEST_F(PulseAudioEngineTest, ReportsSixteenKilohertzMonoWhenTheServerHasAMicrophone) {
  auto engine = makeEngine();
  for (int call = 0; call < 2; ++call) {
    const auto format = engine->inputNode().inputFormat(0);
    EXPECT_EQ(format.sampleRate, 16000) << "call " << call;
    EXPECT_EQ(format.channelCount, 1u) << "call " << call;
  }
}

// The session installs the tap through one call of inputNode and removes it through another.
TEST_F(PulseAudioEngineTest, RemovingTheTapThroughALaterCallOfInputNodeEndsTheDeliveries) {
  TapRecorder recorder;
  auto engine = capturing(recorder);
  engine->inputNode().removeTap(0);
  recorder.expectNoMoreCalls();  // while capture goes on
  engine->stop();
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, ReportsNothingToCaptureWithoutAUsableServer) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
  };
  const Case cases[] = {
      {"no server at the address",
       [] { setenv("PULSE_SERVER", "unix:/nonexistent/vornic/native", 1); }},
      {"a server that never answers",
       [this] {
         setenv("PULSE_SERVER", server.pulseServer().c_str(), 1);
         server.pause();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt();
    auto engine = makeEngine();
    const auto format = engine->inputNode().inputFormat(0);
    EXPECT_EQ(format.sampleRate, 0);
    EXPECT_EQ(format.channelCount, 0u);
    TapRecorder recorder;
    engine->inputNode().installTap(0, 1024, format, recorder.block());
    EXPECT_FALSE(engine->start());
    engine->stop();
    engine->inputNode().removeTap(0);
    EXPECT_EQ(recorder.calls(), 0u);
  }
  server.resume();
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, AMonitorOfAnOutputIsNoMicrophone) {
  // Without its pipe source the server falls back to the null sink's monitor.
  ASSERT_EQ(server.pactl({"unload-module", "module-pipe-source"}), 0);
  auto engine = makeEngine();
  const auto format = engine->inputNode().inputFormat(0);
  EXPECT_EQ(format.sampleRate, 0);
  EXPECT_EQ(format.channelCount, 0u);
}

TEST_F(PulseAudioEngineTest, DeliversWhatTheMicrophonePlaysInBuffersOfExactly1024Frames) {
  const auto played = pattern(16000);
  const TemporaryFolder folder;
  testsupport::writeWav(folder / "pattern.wav", played);
  feeder.emplace(server, std::vector<std::string>{"silence:0.3", folder / "pattern.wav"});

  TapRecorder recorder;
  auto engine = capturing(recorder);
  const bool heard = recorder.waitUntil([&] {
    return std::search(recorder.samples.begin(), recorder.samples.end(), played.begin(),
                       played.end()) != recorder.samples.end();
  });
  engine->stop();
  engine->inputNode().removeTap(0);

  EXPECT_TRUE(heard) << "the played samples never arrived intact";
  std::lock_guard lock(recorder.mutex);
  for (std::size_t i = 0; i < recorder.lengths.size(); ++i) {
    ASSERT_EQ(recorder.lengths[i], 1024u);
    ASSERT_EQ(recorder.formats[i].sampleRate, 16000);
    ASSERT_EQ(recorder.formats[i].channelCount, 1u);
  }
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, NoTapCallAfterRemoveTapReturnsEvenWithOneInFlight) {
  playSilence();
  std::atomic<bool> inCall = false;
  std::atomic<bool> entered = false;
  TapRecorder recorder;
  auto record = recorder.block();
  auto engine = makeEngine();
  auto& node = engine->inputNode();
  node.installTap(0, 1024, node.inputFormat(0), [&](const AudioBuffer& buffer, double time) {
    inCall = true;
    {
      std::lock_guard lock(recorder.mutex);
      entered = true;
    }
    recorder.changed.notify_all();
    std::this_thread::sleep_for(100ms);  // a slow consumer
    record(buffer, time);
    inCall = false;
  });
  ASSERT_TRUE(engine->start());
  {
    std::unique_lock lock(recorder.mutex);
    ASSERT_TRUE(recorder.changed.wait_for(lock, eventTimeout, [&] { return entered.load(); }));
  }
  node.removeTap(0);
  EXPECT_FALSE(inCall);
  recorder.expectNoMoreCalls();  // while capture goes on
  engine->stop();
}

TEST_F(PulseAudioEngineTest, StopAndRemoveTapAreHarmlessInAnyOrderAndRepeated) {
  playSilence();
  {
    auto engine = makeEngine();
    engine->stop();
    engine->inputNode().removeTap(0);
    engine->stop();
    engine->inputNode().removeTap(0);
  }

  TapRecorder recorder;
  auto engine = capturing(recorder);
  engine->stop();
  recorder.expectNoMoreCalls();  // stop alone already ends the deliveries
  engine->stop();
  engine->inputNode().removeTap(0);
  engine->inputNode().removeTap(0);

  // The same engine captures again after a stop.
  TapRecorder again;
  engine->inputNode().installTap(0, 1024, engine->inputNode().inputFormat(0), again.block());
  ASSERT_TRUE(engine->start());
  EXPECT_TRUE(again.waitUntil([&] { return !again.lengths.empty(); }));
  engine->inputNode().removeTap(0);
  engine->stop();

  // A server that goes away after the capture has stopped has lost nothing.
  server.kill();
  std::this_thread::sleep_for(quietWindow);
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, DestroyingARunningEngineEndsTheDeliveries) {
  TapRecorder recorder;
  auto engine = capturing(recorder);
  engine.reset();
  recorder.expectNoMoreCalls();
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, ReportsALostCaptureOnceWhenTheServerDies) {
  TapRecorder recorder;
  auto engine = capturing(recorder);
  server.kill();
  EXPECT_TRUE(waitForLost(1));
  recorder.expectNoMoreCalls();
  engine->stop();
  engine->inputNode().removeTap(0);
  EXPECT_FALSE(engine->start());
  engine.reset();
  EXPECT_EQ(lostCount(), 1);
}

// libpulse prints its errors (here, about a broken client configuration) to
// standard error unless the factory has routed them away.
TEST_F(PulseAudioEngineTest, KeepsLibpulseOffStandardOutputAndError) {
  const TemporaryFolder folder;
  std::ofstream(folder / "client.conf") << "no-such-setting = 1\nnot a setting at all\n";
  setenv("PULSE_CLIENTCONFIG", (folder / "client.conf").c_str(), 1);

  CapturedOutput output;
  {
    TapRecorder recorder;
    auto engine = capturing(recorder);
    engine->stop();
    engine->inputNode().removeTap(0);
  }
  const std::string written = output.restore();
  unsetenv("PULSE_CLIENTCONFIG");
  EXPECT_EQ(written, "");
}

}  // namespace
}  // namespace vornic
