/*
 * Scripted, in-memory versions of the platform services, which let a test play the operating
 * system. Many calls add a name to one shared log, so order can be checked across services.
 * Permission answers, the audio tap and the recognition handler are stored, and nothing happens
 * with them until the test calls them. Time is a number inside the main queue that moves only
 * through advance and runForever, and process exit is an exception that unwinds to the test.
 */
#include "fakes/fake_platform.h"

#include <algorithm>
#include <cstdio>

namespace vornic::fakes {

// Locked because tests run permission answers, and the calls that follow from them, on another
// thread.
void CallLog::add(std::string call) {
  std::lock_guard lock(mutex);
  entries.push_back(std::move(call));
}

std::vector<std::string> CallLog::calls() const {
  std::lock_guard lock(mutex);
  return entries;
}

bool CallLog::contains(const std::string& call) const {
  std::lock_guard lock(mutex);
  return std::find(entries.begin(), entries.end(), call) != entries.end();
}

// Compares first occurrences only: after the calls a, b, a, inOrder(a, b) holds and inOrder(b, a)
// does not. A call that was never made gives false, and so does the same name given twice.
bool CallLog::inOrder(const std::string& first, const std::string& second) const {
  std::lock_guard lock(mutex);
  const auto a = std::find(entries.begin(), entries.end(), first);
  const auto b = std::find(entries.begin(), entries.end(), second);
  return a != entries.end() && b != entries.end() && a < b;
}

void FakeMainQueue::post(WorkItem item) {
  std::lock_guard lock(mutex);
  ready.push_back(std::move(item));
}

// The key is the due time and then a growing number, so items due at the same moment run in the
// order they were posted.
void FakeMainQueue::postAfter(double seconds, WorkItem item) {
  std::lock_guard lock(mutex);
  delayed.emplace(std::make_pair(clock + seconds, sequence++), std::move(item));
}

// Moves what is due behind the items already ready, then gives out the oldest. With the clock at
// 2.0, items due at 1.5 and 2.0 move and one due at 2.5 stays. The caller runs the item after the
// lock is released, so the item may itself post.
std::optional<WorkItem> FakeMainQueue::takeDue() {
  std::lock_guard lock(mutex);
  while (!delayed.empty() && delayed.begin()->first.first <= clock) {
    ready.push_back(std::move(delayed.begin()->second));
    delayed.erase(delayed.begin());
  }
  if (ready.empty()) return std::nullopt;
  WorkItem item = std::move(ready.front());
  ready.pop_front();
  return item;
}

// Takes one item at a time, so work posted by a running item runs in the same call and is counted.
// An item that throws is already off the queue, and those behind it stay for the next call.
int FakeMainQueue::runReady() {
  int ran = 0;
  while (std::optional<WorkItem> item = takeDue()) {
    (*item)();
    ++ran;
  }
  return ran;
}

// Steps from deadline to deadline instead of jumping, so each item sees its own due time as now.
// From 0, advance(3) with an item at 1 that posts another one second later runs them at 1 and 2; a
// single jump to 3 would make the second due at 4 and miss it.
void FakeMainQueue::advance(double seconds) {
  double target;
  {
    std::lock_guard lock(mutex);
    target = clock + seconds;
  }
  // Runs before the clock moves, so delays posted by work that is already due count from the
  // present time.
  runReady();
  while (true) {
    {
      std::lock_guard lock(mutex);
      if (delayed.empty() || delayed.begin()->first.first > target) {
        clock = target;
        break;
      }
      clock = delayed.begin()->first.first;
    }
    runReady();
  }
  runReady();
}

// Jumps to the next deadline for as long as there is one. Since it must not return as if the queue
// had ended normally, it throws once nothing is left.
void FakeMainQueue::runForever() {
  while (true) {
    runReady();
    {
      std::lock_guard lock(mutex);
      if (delayed.empty()) break;
      clock = delayed.begin()->first.first;
    }
  }
  throw QueueIdle{};
}

double FakeMainQueue::now() const {
  std::lock_guard lock(mutex);
  return clock;
}

std::size_t FakeMainQueue::pendingCount() const {
  std::lock_guard lock(mutex);
  return ready.size() + delayed.size();
}

std::vector<double> FakeMainQueue::deadlines() const {
  std::lock_guard lock(mutex);
  std::vector<double> out;
  for (const auto& [key, item] : delayed) out.push_back(key.first);
  return out;
}

// Records first, then throws, so the caller's next statement is not reached, as with a real exit.
// A test that catches this and provokes another exit finds both statuses.
void FakeProcessExit::exit(int status) {
  {
    std::lock_guard lock(mutex);
    exits.push_back(status);
  }
  throw ProcessExited{status};
}

std::vector<int> FakeProcessExit::statuses() const {
  std::lock_guard lock(mutex);
  return exits;
}

// The log is optional, as an output used without a whole platform has none.
void FakeStandardOutput::setLineBuffered() {
  if (log) log->add("out.setLineBuffered");
  buffered = true;
}

std::optional<std::string> FakeStandardInput::readLine(std::size_t maxLength) {
  ++reads;
  if (next >= lines.size()) return std::nullopt;
  std::string line = lines[next++];
  // Keeps one character more than allowed, so a cut line still shows as too long: with a limit of
  // 4, "stopped" becomes "stopp" and not "stop".
  if (line.size() > maxLength) line.resize(maxLength + 1);
  return line;
}

// Shares its position with readLine, so each line is given out once: with writtenAtStart 1 and
// three lines, this takes the first and leaves two for readLine.
WrittenLines FakeStandardInput::readWrittenLines(std::size_t maxLength) {
  ++reads;
  WrittenLines written;
  while (next < std::min(writtenAtStart, lines.size())) {
    std::string line = lines[next++];
    if (line.size() > maxLength) line.resize(maxLength + 1);
    written.lines.push_back(std::move(line));
  }
  written.ended = endWrittenAtStart && next >= lines.size();
  return written;
}

namespace {
// Bytes from 0x80 up pass unchanged, even ill-formed ones. The cast below keeps them out of the
// control-character branch where char is signed and they would be negative.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
}  // namespace

std::optional<std::string> FakeJsonWriter::dataWithJsonObject(const Event& event) {
  if (fail) return std::nullopt;
  std::string out = "{";
  for (const auto& [key, value] : event) {
    if (out.size() > 1) out += ",";
    out += quoted(key) + ":" + quoted(value);
  }
  return out + "}";
}

int FakeCapturePermission::authorizationStatus() {
  log.add("microphone.status");
  return status;
}

// Leaves the prompt open: the test answers by calling pendingAnswer, on whichever thread it likes.
void FakeCapturePermission::requestAccess(std::function<void(bool)> answer) {
  log.add("microphone.request");
  pendingAnswer = std::move(answer);
}

AudioFormat FakeInputNode::inputFormat(int bus) {
  log.add("input.inputFormat:" + std::to_string(bus));
  return format;
}

void FakeInputNode::installTap(int bus, std::uint32_t bufferSize, AudioFormat,
                               AudioTapBlock block) {
  log.add("input.installTap:" + std::to_string(bus));
  tapBufferSize = bufferSize;
  tap = std::move(block);
}

void FakeInputNode::removeTap(int bus) {
  log.add("input.removeTap:" + std::to_string(bus));
  tap = nullptr;
}

void FakeAudioEngine::setConfigurationChangeHandler(std::function<void()> handler) {
  log.add("engine.observeChanges");
  configurationChanged = std::move(handler);
}

void FakeAudioEngine::setCaptureLostHandler(std::function<void()> handler) {
  log.add("engine.observeLoss");
  captureLost = std::move(handler);
}

bool FakeAudioEngine::start() {
  log.add("engine.start");
  return startSucceeds;
}

// Settings are copied when the engine is made, so later changes to the factory do not reach it.
// The caller owns the engine; last is a plain pointer, valid only while that owner keeps it.
std::unique_ptr<AudioEngine> FakeAudioEngineFactory::makeAudioEngine() {
  log.add("audio.makeEngine");
  auto engine = std::make_unique<FakeAudioEngine>(log);
  engine->input.format = format;
  engine->startSucceeds = startSucceeds;
  last = engine.get();
  return engine;
}

void FakeRecognitionRequest::setShouldReportPartialResults(bool value) {
  log.add("request.partialResults");
  partialResults = value;
}

void FakeRecognitionRequest::setRequiresOnDeviceRecognition(bool value) {
  log.add("request.onDevice");
  onDevice = value;
}

void FakeRecognitionRequest::setAddsPunctuation(bool value) {
  log.add("request.punctuation");
  punctuation = value;
}

void FakeRecognitionRequest::appendAudioPcmBuffer(const AudioBuffer& buffer) {
  std::lock_guard lock(mutex);
  ++appended;
  // Only the address is kept, for identity checks; the buffer itself may be gone later.
  last = &buffer;
}

const AudioBuffer* FakeRecognitionRequest::lastAppended() const {
  std::lock_guard lock(mutex);
  return last;
}

std::size_t FakeRecognitionRequest::appendedBuffers() const {
  std::lock_guard lock(mutex);
  return appended;
}

std::unique_ptr<RecognitionTask> FakeSpeechRecognizer::recognitionTask(
    std::shared_ptr<RecognitionRequest> request, RecognitionResultHandler resultHandler) {
  log.add("recognizer.task");
  taskRequest = std::move(request);
  handler = std::move(resultHandler);
  return std::make_unique<FakeRecognitionTask>(log);
}

std::vector<SpeechLocale> FakeSpeechService::supportedLocales() {
  log.add("speech.supportedLocales");
  return locales;
}

// Every call gives the same shared recogniser, whatever the locale, so check recognizersMadeFor
// for the choice made.
std::shared_ptr<SpeechRecognizer> FakeSpeechService::makeRecognizer(const SpeechLocale& locale) {
  log.add("speech.makeRecognizer");
  recognizersMadeFor.push_back(locale.identifier);
  return recognizerToGive;
}

int FakeSpeechService::authorizationStatus() {
  log.add("speech.status");
  return status;
}

void FakeSpeechService::requestAuthorization(std::function<void(int)> answer) {
  log.add("speech.request");
  pendingAnswer = std::move(answer);
}

std::shared_ptr<RecognitionRequest> FakeSpeechService::makeRequest() {
  log.add("speech.makeRequest");
  lastRequest = std::make_shared<FakeRecognitionRequest>(log);
  return lastRequest;
}

FakePlatform::FakePlatform()
    : platform{speech, audio, microphone, mainQueue, threads, process,
               system, json,  out,        err,       in,      sleeper} {
  threads.log = &log;
}

RecognitionResult makeResult(std::string text, std::vector<TranscriptionSegment> segments,
                             bool metadata, bool isFinal) {
  RecognitionResult result;
  result.bestTranscription.formattedString = std::move(text);
  result.bestTranscription.segments = std::move(segments);
  result.hasSpeechRecognitionMetadata = metadata;
  result.isFinal = isFinal;
  return result;
}

std::vector<std::string> eventLines(const FakeStandardOutput& out) {
  std::vector<std::string> lines;
  for (std::string line : out.lines()) {
    // Removes one line feed if present, so a missing one goes unnoticed here; tests of the framing
    // need out.lines().
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace vornic::fakes
