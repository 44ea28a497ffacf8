// The PulseAudio engine against a private sound server whose microphone is a
// pipe that feed-pipe plays known audio into.
#include "platform/linux/pulse_audio_engine.h"
#include "platform/linux/pcm_audio_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "process/sound_server.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;
using testing::PipeFeeder;
using testing::PrivateSoundServer;

constexpr auto eventTimeout = 15s;
// How long a test watches for calls that must not come: several tap buffers.
constexpr auto quietWindow = 300ms;

// Everything the tap delivered, for the test thread to wait on.
class TapRecorder {
 public:
  AudioTapBlock block() {
    return [this](const AudioBuffer& buffer, double captureTime) {
      std::lock_guard lock(mutex);
      if (removed) lateCalls++;
      lengths.push_back(buffer.frameLength());
      formats.push_back(buffer.format());
      times.push_back(captureTime);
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
  // From here on, any call is one too many.
  void markRemoved() {
    std::lock_guard lock(mutex);
    removed = true;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint32_t> lengths;
  std::vector<AudioFormat> formats;
  std::vector<double> times;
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

void putLittleEndian(std::ofstream& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16 kHz mono WAV with an odd-sized chunk before the data, as some writers
// leave, so that the feeder's chunk walk is exercised too.
void writeWav(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t dataBytes = samples.size() * 2;
  out.write("RIFF", 4);
  putLittleEndian(out, 4 + (8 + 16) + (8 + 3 + 1) + (8 + dataBytes), 4);
  out.write("WAVEfmt ", 8);
  putLittleEndian(out, 16, 4);
  putLittleEndian(out, 1, 2);  // PCM
  putLittleEndian(out, 1, 2);
  putLittleEndian(out, 16000, 4);
  putLittleEndian(out, 32000, 4);
  putLittleEndian(out, 2, 2);
  putLittleEndian(out, 16, 2);
  out.write("LIST", 4);
  putLittleEndian(out, 3, 4);
  out.write("abc\0", 4);
  out.write("data", 4);
  putLittleEndian(out, dataBytes, 4);
  for (auto sample : samples) putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
}

class PulseAudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PULSE_SERVER", server.pulseServer().c_str(), 1); }
  void TearDown() override { unsetenv("PULSE_SERVER"); }

  std::unique_ptr<AudioEngine> makeEngine() { return factory.makeAudioEngine(); }

  // Starts capture into recorder with the feeder already playing silence.
  std::unique_ptr<AudioEngine> capturing(TapRecorder& recorder) {
    auto engine = makeEngine();
    auto& node = engine->inputNode();
    const auto format = node.outputFormat(0);
    node.installTap(0, 1024, format, recorder.block());
    engine->prepare();
    EXPECT_TRUE(engine->start());
    EXPECT_TRUE(recorder.waitUntil([&] { return !recorder.lengths.empty(); }));
    return engine;
  }

  bool waitForLost(int count) {
    std::unique_lock lock(lostMutex);
    return lostChanged.wait_for(lock, eventTimeout, [&] { return lostCalls >= count; });
  }
  int lostCount() {
    std::lock_guard lock(lostMutex);
    return lostCalls;
  }

  PrivateSoundServer server;
  std::mutex lostMutex;
  std::condition_variable lostChanged;
  int lostCalls = 0;
  PulseAudioEngineFactory factory{[this] {
    std::lock_guard lock(lostMutex);
    lostCalls++;
    lostChanged.notify_all();
  }};
};

TEST_F(PulseAudioEngineTest, ReportsSixteenKilohertzMonoWhenTheServerHasAMicrophone) {
  auto engine = makeEngine();
  EXPECT_EQ(&engine->inputNode(), &engine->inputNode());
  const auto format = engine->inputNode().outputFormat(0);
  EXPECT_EQ(format.sampleRate, 16000);
  EXPECT_EQ(format.channelCount, 1u);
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
    const auto format = engine->inputNode().outputFormat(0);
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
  const auto format = engine->inputNode().outputFormat(0);
  EXPECT_EQ(format.sampleRate, 0);
  EXPECT_EQ(format.channelCount, 0u);
}

TEST_F(PulseAudioEngineTest, DeliversWhatTheMicrophonePlaysInBuffersOfExactly1024Frames) {
  const auto played = pattern(16000);
  const auto wav = std::filesystem::temp_directory_path() /
                   ("vornic-pattern-" + std::to_string(getpid()) + ".wav");
  writeWav(wav, played);
  PipeFeeder feeder(server.micPipe(), {"silence:0.3", wav.string()});

  TapRecorder recorder;
  auto engine = capturing(recorder);
  const bool heard = recorder.waitUntil([&] {
    return std::search(recorder.samples.begin(), recorder.samples.end(), played.begin(),
                       played.end()) != recorder.samples.end();
  });
  engine->stop();
  engine->inputNode().removeTap(0);
  std::filesystem::remove(wav);

  EXPECT_TRUE(heard) << "the played samples never arrived intact";
  std::lock_guard lock(recorder.mutex);
  for (std::size_t i = 0; i < recorder.lengths.size(); ++i) {
    ASSERT_EQ(recorder.lengths[i], 1024u);
    ASSERT_EQ(recorder.formats[i].sampleRate, 16000);
    ASSERT_EQ(recorder.formats[i].channelCount, 1u);
    if (i > 0) {
      ASSERT_NEAR(recorder.times[i] - recorder.times[i - 1], 1024.0 / 16000, 1e-9);
    }
  }
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, NoTapCallAfterRemoveTapReturnsEvenWithOneInFlight) {
  PipeFeeder feeder(server.micPipe(), {});
  std::atomic<bool> inCall = false;
  std::atomic<bool> entered = false;
  TapRecorder recorder;
  auto record = recorder.block();
  auto engine = makeEngine();
  auto& node = engine->inputNode();
  node.installTap(0, 1024, node.outputFormat(0), [&](const AudioBuffer& buffer, double time) {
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
  recorder.markRemoved();
  std::this_thread::sleep_for(quietWindow);  // capture goes on; the tap must stay silent
  engine->stop();
  EXPECT_EQ(recorder.lateCalls, 0);
}

TEST_F(PulseAudioEngineTest, StopAndRemoveTapAreHarmlessInAnyOrderAndRepeated) {
  PipeFeeder feeder(server.micPipe(), {});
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
  recorder.markRemoved();  // stop alone already ends the deliveries
  std::this_thread::sleep_for(quietWindow);
  engine->stop();
  engine->inputNode().removeTap(0);
  engine->inputNode().removeTap(0);
  EXPECT_EQ(recorder.lateCalls, 0);

  // The same engine captures again after a stop.
  TapRecorder again;
  engine->inputNode().installTap(0, 1024, engine->inputNode().outputFormat(0), again.block());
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
  PipeFeeder feeder(server.micPipe(), {});
  TapRecorder recorder;
  auto engine = capturing(recorder);
  engine.reset();
  recorder.markRemoved();
  std::this_thread::sleep_for(quietWindow);
  EXPECT_EQ(recorder.lateCalls, 0);
  EXPECT_EQ(lostCount(), 0);
}

TEST_F(PulseAudioEngineTest, ReportsALostCaptureOnceWhenTheServerDies) {
  PipeFeeder feeder(server.micPipe(), {});
  TapRecorder recorder;
  auto engine = capturing(recorder);
  server.kill();
  EXPECT_TRUE(waitForLost(1));
  recorder.markRemoved();
  std::this_thread::sleep_for(quietWindow);
  engine->stop();
  engine->inputNode().removeTap(0);
  EXPECT_FALSE(engine->start());
  engine.reset();
  EXPECT_EQ(lostCount(), 1);
  EXPECT_EQ(recorder.lateCalls, 0);
}

// libpulse prints its errors (here, about a broken client configuration) to
// standard error unless the factory has routed them away.
TEST_F(PulseAudioEngineTest, KeepsLibpulseOffStandardOutputAndError) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto config = dir / ("vornic-client-" + std::to_string(getpid()) + ".conf");
  const auto captured = dir / ("vornic-output-" + std::to_string(getpid()) + ".txt");
  std::ofstream(config) << "no-such-setting = 1\nnot a setting at all\n";
  setenv("PULSE_CLIENTCONFIG", config.c_str(), 1);

  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const int sink = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(sink, STDOUT_FILENO);
  dup2(sink, STDERR_FILENO);
  {
    PipeFeeder feeder(server.micPipe(), {});
    TapRecorder recorder;
    auto engine = capturing(recorder);
    engine->stop();
    engine->inputNode().removeTap(0);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  close(sink);
  unsetenv("PULSE_CLIENTCONFIG");

  std::ifstream in(captured);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(config);
  std::filesystem::remove(captured);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace vornic
