// Small honest fakes of the platform layer: each does what the real service
// promises and records what it was asked, so tests can check the order of
// calls across services. The main queue runs on a virtual clock, and exit
// throws ProcessExited instead of ending the test.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace vornic::fakes {

// Thrown by FakeProcessExit::exit; tests catch it where the process would end.
struct ProcessExited {
  int status;
};

// Thrown by FakeMainQueue::runForever once nothing is left to run.
struct QueueIdle {};

class CallLog {
 public:
  void add(std::string call);
  std::vector<std::string> calls() const;
  bool contains(const std::string& call) const;
  // Both logged, the first time of `first` before the first time of `second`: for the orderings
  // that matter, without fixing every other call around them.
  bool inOrder(const std::string& first, const std::string& second) const;

 private:
  mutable std::mutex mutex;
  std::vector<std::string> entries;
};

class FakeMainQueue final : public MainQueue {
 public:
  void post(WorkItem item) override;
  void postAfter(double seconds, WorkItem item) override;
  // The thread that made the queue, which runs its items: the test's own.
  bool isCurrent() const override { return std::this_thread::get_id() == owner; }
  [[noreturn]] void runForever() override;

  // Runs the items that are due now, including those they post; returns how
  // many ran. ProcessExited from an item propagates.
  int runReady();
  // Moves the virtual clock on, running each delayed item at its deadline.
  void advance(double seconds);
  double now() const;
  std::size_t pendingCount() const;
  std::vector<double> deadlines() const;

 private:
  std::optional<WorkItem> takeDue();

  const std::thread::id owner = std::this_thread::get_id();
  mutable std::mutex mutex;
  double clock = 0;
  std::uint64_t sequence = 0;
  std::deque<WorkItem> ready;
  std::multimap<std::pair<double, std::uint64_t>, WorkItem> delayed;
};

class FakeProcessExit final : public ProcessExit {
 public:
  [[noreturn]] void exit(int status) override;
  std::vector<int> statuses() const;

 private:
  mutable std::mutex mutex;
  std::vector<int> exits;
};

class FakeStandardOutput final : public StandardOutput {
 public:
  explicit FakeStandardOutput(CallLog* log = nullptr) : log(log) {}
  void setLineBuffered() override;
  void writeLine(std::string_view lineWithFeed) override { written.add(std::string(lineWithFeed)); }
  std::vector<std::string> lines() const { return written.calls(); }  // line feed included
  bool lineBuffered() const { return buffered; }

 private:
  CallLog* log;
  CallLog written;
  std::atomic<bool> buffered = false;
};

class FakeStandardError final : public StandardError {
 public:
  void write(std::string_view bytes) override { written.add(std::string(bytes)); }
  std::vector<std::string> writes() const { return written.calls(); }

 private:
  CallLog written;
};

// Hands out scripted lines, then the end of input. The first writtenAtStart of them (and the
// end, with endWrittenAtStart) were written before the helper started, so readWrittenLines finds
// them; the rest come later, to readLine only.
class FakeStandardInput final : public StandardInput {
 public:
  explicit FakeStandardInput(std::vector<std::string> lines = {}) : lines(std::move(lines)) {}
  std::optional<std::string> readLine(std::size_t maxLength) override;
  WrittenLines readWrittenLines(std::size_t maxLength) override;
  int reads = 0;
  std::size_t writtenAtStart = 0;
  bool endWrittenAtStart = false;

 private:
  std::vector<std::string> lines;
  std::size_t next = 0;
};

class FakeJsonWriter final : public JsonWriter {
 public:
  // Compact JSON, with bytes beyond ASCII passed through unchecked (the real writer refuses
  // ill-formed UTF-8); fails on request.
  std::optional<std::string> dataWithJsonObject(const Event& event) override;
  bool fail = false;
};

class FakeSystemInfo final : public SystemInfo {
 public:
  std::string currentLocaleIdentifier() override { return current; }
  bool isMacOS13OrLater() override { return macOS13; }
  std::string current = "en_US";
  bool macOS13 = true;
};

// Sleeps take no time; each is recorded.
class FakeSleeper final : public Sleeper {
 public:
  void sleepFor(double seconds) override { sleeps.push_back(seconds); }
  std::vector<double> sleeps;
};

class FakeThreadStarter final : public ThreadStarter {
 public:
  void detach(std::function<void()> body) override {
    if (log) log->add("threads.detach");
    bodies.push_back(std::move(body));
  }
  std::vector<std::function<void()>> bodies;
  CallLog* log = nullptr;
};

class FakeCapturePermission final : public CapturePermission {
 public:
  explicit FakeCapturePermission(CallLog& log) : log(log) {}
  int authorizationStatus() override;
  void requestAccess(std::function<void(bool)> answer) override;
  int status = permissionAuthorized;
  std::function<void(bool)> pendingAnswer;

 private:
  CallLog& log;
};

class FakeInputNode final : public AudioInputNode {
 public:
  explicit FakeInputNode(CallLog& log) : log(log) {}
  AudioFormat inputFormat(int bus) override;
  void installTap(int bus, std::uint32_t bufferSize, AudioFormat format,
                  AudioTapBlock block) override;
  void removeTap(int bus) override;

  AudioFormat format{16000, 1};
  AudioTapBlock tap;
  std::uint32_t tapBufferSize = 0;

 private:
  CallLog& log;
};

class FakeAudioEngine final : public AudioEngine {
 public:
  explicit FakeAudioEngine(CallLog& log) : log(log), input(log) {}
  AudioInputNode& inputNode() override { return input; }
  void setConfigurationChangeHandler(std::function<void()> handler) override;
  void setCaptureLostHandler(std::function<void()> handler) override;
  void prepare() override { log.add("engine.prepare"); }
  bool start() override;
  void stop() override { log.add("engine.stop"); }

  bool startSucceeds = true;
  // What the engine calls on the main queue after a configuration change; the test calls it.
  std::function<void()> configurationChanged;
  // What the engine calls, on a thread of its own, when capture breaks; the test calls it.
  std::function<void()> captureLost;
  CallLog& log;
  FakeInputNode input;
};

class FakeAudioEngineFactory final : public AudioEngineFactory {
 public:
  explicit FakeAudioEngineFactory(CallLog& log) : log(log) {}
  std::unique_ptr<AudioEngine> makeAudioEngine() override;
  FakeAudioEngine* last = nullptr;
  // Settings for the next engine made.
  AudioFormat format{16000, 1};
  bool startSucceeds = true;

 private:
  CallLog& log;
};

// A buffer the session never looks into: only its identity matters.
class FakeAudioBuffer final : public AudioBuffer {
 public:
  explicit FakeAudioBuffer(AudioFormat format = {16000, 1}, std::uint32_t frames = 1024)
      : bufferFormat(format), frames(frames) {}
  AudioFormat format() const override { return bufferFormat; }
  std::uint32_t frameLength() const override { return frames; }

 private:
  AudioFormat bufferFormat;
  std::uint32_t frames;
};

class FakeRecognitionRequest final : public RecognitionRequest {
 public:
  explicit FakeRecognitionRequest(CallLog& log) : log(log) {}
  void setShouldReportPartialResults(bool value) override;
  void setRequiresOnDeviceRecognition(bool value) override;
  void setAddsPunctuation(bool value) override;
  void appendAudioPcmBuffer(const AudioBuffer& buffer) override;
  void endAudio() override { log.add("request.endAudio"); }

  std::optional<bool> partialResults, onDevice, punctuation;
  std::size_t appendedBuffers() const;
  const AudioBuffer* lastAppended() const;

 private:
  CallLog& log;
  mutable std::mutex mutex;
  std::size_t appended = 0;
  const AudioBuffer* last = nullptr;
};

class FakeRecognitionTask final : public RecognitionTask {
 public:
  explicit FakeRecognitionTask(CallLog& log) : log(log) {}
  ~FakeRecognitionTask() override { log.add("task.destroyed"); }
  void cancel() override { log.add("task.cancel"); }

 private:
  CallLog& log;
};

class FakeSpeechRecognizer final : public SpeechRecognizer {
 public:
  explicit FakeSpeechRecognizer(CallLog& log) : log(log) {}
  ~FakeSpeechRecognizer() override { log.add("recognizer.destroyed"); }
  bool isAvailable() const override { return available; }
  bool supportsOnDeviceRecognition() const override { return onDevice; }
  std::unique_ptr<RecognitionTask> recognitionTask(std::shared_ptr<RecognitionRequest> request,
                                                   RecognitionResultHandler handler) override;

  bool available = true;
  bool onDevice = true;
  RecognitionResultHandler handler;  // the last task's
  std::shared_ptr<RecognitionRequest> taskRequest;

 private:
  CallLog& log;
};

class FakeSpeechService final : public SpeechService {
 public:
  explicit FakeSpeechService(CallLog& log)
      : recognizerToGive(std::make_shared<FakeSpeechRecognizer>(log)), log(log) {}
  std::vector<SpeechLocale> supportedLocales() override;
  std::shared_ptr<SpeechRecognizer> makeRecognizer(const SpeechLocale& locale) override;
  int authorizationStatus() override;
  void requestAuthorization(std::function<void(int)> answer) override;
  std::shared_ptr<RecognitionRequest> makeRequest() override;

  std::vector<SpeechLocale> locales{{"en-US"}, {"en-GB"}, {"fr-FR"}};
  std::shared_ptr<FakeSpeechRecognizer> recognizerToGive;  // null: the service refuses
  std::vector<std::string> recognizersMadeFor;
  int status = permissionAuthorized;
  std::function<void(int)> pendingAnswer;
  std::shared_ptr<FakeRecognitionRequest> lastRequest;

 private:
  CallLog& log;
};

// One of everything, wired into a Platform.
struct FakePlatform {
  FakePlatform();
  CallLog log;
  FakeSpeechService speech{log};
  FakeAudioEngineFactory audio{log};
  FakeCapturePermission microphone{log};
  FakeMainQueue mainQueue;
  FakeThreadStarter threads;
  FakeProcessExit process;
  FakeSystemInfo system;
  FakeJsonWriter json;
  FakeStandardOutput out{&log};
  FakeStandardError err;
  FakeStandardInput in;
  FakeSleeper sleeper;
  Platform platform;
};

// A result as the recogniser would deliver it.
RecognitionResult makeResult(std::string text, std::vector<TranscriptionSegment> segments = {},
                             bool metadata = false, bool isFinal = false);

// Events as lines without their line feed, for comparison.
std::vector<std::string> eventLines(const FakeStandardOutput& out);

}  // namespace vornic::fakes
