/*
 * Starts the built helper as a child process with its standard streams on pipes, lets a test write
 * to it and wait for its lines or its exit, and judges the events it prints. The constructor
 * spawns the child and starts the reader threads, which fill outLines and errText under mutex and
 * notify changed, on which waitForLine sleeps. waitForExit reaps the child and then joins the
 * readers, so the collected output is complete once it has returned a status. The free functions
 * at the end parse lines as JSON events and need no running helper.
 */
#include "process/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

extern char** environ;

namespace vornic::testing {

HelperProcess::HelperProcess(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment,
                             StreamSetup streams) {
  std::signal(SIGPIPE, SIG_IGN);  // writing to a helper that has gone must not kill the test
  int in[2], out[2], err[2];
  // Close-on-exec keeps the test's own ends out of the helper. If it inherited the write end of
  // its own input, it would never see that input end. The copies made by dup2 below do not carry
  // the flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> argvText{VORNIC_HELPER_BINARY};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  // These pointers lead into argvText, which must not change or go away before the spawn; envp
  // depends on envText in the same way.
  std::vector<char*> argv;
  for (auto& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);

  // The given variables replace inherited ones of the same name, and an empty value removes the
  // variable: LANG mapped to "C" gives LANG=C, while LANG mapped to "" leaves the helper with no
  // LANG at all.
  std::vector<std::string> envText;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    if (!environment.contains(name)) envText.push_back(text);
  }
  for (const auto& [name, value] : environment) {
    if (!value.empty()) envText.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The flag belongs to the read end's open file, which the helper shares.
  if (streams.inputNonBlocking) ::fcntl(in[0], F_SETFL, O_NONBLOCK);
  if (streams.inputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  }
  // With no descriptor 1 in the child, the last write end goes when this process closes its copy,
  // so the reader meets the end at once and waitForLine stops waiting.
  if (streams.outputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // The helper starts with SIGPIPE at its default, as under most hosts, and
  // not with the disposition this test process chose for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag the signal set has no effect, and the ignored SIGPIPE from above would
  // survive the exec.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  started = std::chrono::steady_clock::now();
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // posix_spawn returns its error number instead of setting errno. The child's ends are closed
  // here by now; a write end kept open would stop the readers from ever seeing the end.
  if (failed != 0) throw std::runtime_error("cannot start the helper");
  input = in[1];
  if (streams.outputUnread) {
    ::close(out[0]);
    // Set without the mutex because no reader thread runs yet. With the read end gone, the
    // helper's writes to its output fail.
    outClosed = true;
  } else {
    outReader = std::thread([this, fd = out[0]] { readOutput(fd, true); });
  }
  errReader = std::thread([this, fd = err[0]] { readOutput(fd, false); });
}

// A timeout of zero still polls once, so a helper that has already ended is reaped and not killed.
// The readers must be joined before the members go, since destroying a joinable std::thread ends
// the process.
HelperProcess::~HelperProcess() {
  if (!waitForExit(Seconds(0))) {
    ::kill(pid, SIGKILL);
    waitForExit(Seconds(10));
  }
  closeInput();
  if (outReader.joinable()) outReader.join();
  if (errReader.joinable()) errReader.join();
}

void HelperProcess::readOutput(int fd, bool isStdout) {
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // The blocking read runs without the mutex, so a silent helper does not hold up the test
    // thread.
    if (got < 0 && errno == EINTR) continue;
    std::lock_guard lock(mutex);
    if (got <= 0) {
      if (isStdout) outClosed = true;
      changed.notify_all();
      break;
    }
    if (isStdout) {
      pendingOut.append(chunk, static_cast<std::size_t>(got));
      std::size_t feed;
      // One chunk can hold several lines or part of one: "ab\ncd" stores "ab" and keeps "cd" until
      // its line feed comes. Text that never gets a line feed never reaches outLines.
      while ((feed = pendingOut.find('\n')) != std::string::npos) {
        outLines.push_back(pendingOut.substr(0, feed));
        pendingOut.erase(0, feed + 1);
      }
    } else {
      errText.append(chunk, static_cast<std::size_t>(got));
    }
    changed.notify_all();
  }
  ::close(fd);
}

// Goes on after short writes and blocks while the pipe is full, since inputNonBlocking affects the
// read end only. Bytes are dropped silently once the input is closed or the helper has gone.
void HelperProcess::write(const std::string& bytes) {
  std::size_t done = 0;
  while (input >= 0 && done < bytes.size()) {
    const ssize_t wrote = ::write(input, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

void HelperProcess::closeInput() {
  if (input >= 0) ::close(input);
  // The mark makes a second call harmless; closing the old number again could hit a descriptor
  // opened since.
  input = -1;
}

// Lines are not used up: each call searches from the first line received, so the same predicate
// finds the same line again. The predicate runs with the mutex held and must not call lines() or
// errorOutput(), which would lock it again.
std::optional<std::string> HelperProcess::waitForLine(
    const std::function<bool(const std::string&)>& wanted, Seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
  std::unique_lock lock(mutex);
  std::size_t checked = 0;
  bool timedOut = false;
  while (true) {
    for (; checked < outLines.size(); ++checked) {
      if (wanted(outLines[checked])) return outLines[checked];
    }
    // Tested after the scan, so lines that came just before the end or the timeout are still
    // looked at.
    if (outClosed || timedOut) return std::nullopt;
    timedOut = changed.wait_until(lock, deadline) == std::cv_status::timeout;
  }
}

std::optional<int> HelperProcess::waitForExit(Seconds timeout) {
  // A child can be reaped only once, so the status is kept for later calls.
  if (status) return status;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
  while (true) {
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      // Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      // The pipes close with the process; let the readers take the rest.
      if (outReader.joinable()) outReader.join();
      if (errReader.joinable()) errReader.join();
      return status;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> HelperProcess::lines() {
  std::lock_guard lock(mutex);
  return outLines;
}

std::string HelperProcess::errorOutput() {
  std::lock_guard lock(mutex);
  return errText;
}

namespace {
std::optional<nlohmann::json> parseObject(const std::string& line) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::string> resultText(const std::string& line) {
  const auto event = parseObject(line);
  if (!event || event->value("type", "") != "result" || !(*event)["text"].is_string()) {
    return std::nullopt;
  }
  return (*event)["text"].get<std::string>();
}

bool isEndLine(const std::string& line) {
  const auto event = parseObject(line);
  // The size check refuses an end event that carries further keys.
  return event && event->size() == 1 && event->value("type", "") == "end";
}

std::optional<std::string> errorCode(const std::string& line) {
  const auto event = parseObject(line);
  if (!event || event->value("type", "") != "error" || !(*event)["error"].is_string()) {
    return std::nullopt;
  }
  return (*event)["error"].get<std::string>();
}

// Returns the first violation, with lines counted from 1, or an empty string when there is none.
// Lines that stop without an end event pass, unless the last is an error.
std::string eventGrammarViolation(const std::vector<std::string>& lines) {
  static const std::set<std::string> codes{"language-not-supported",
                                           "service-not-allowed",
                                           "not-allowed",
                                           "audio-capture",
                                           "no-speech",
                                           "aborted",
                                           "network"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + " [" + lines[i] + "]: ";
    if (i > 0 && isEndLine(lines[i - 1])) return where + "a line after the end event";
    const auto event = parseObject(lines[i]);
    if (!event) return where + "not a JSON object";
    // Has to come before type is read, because value() throws when the stored value is not a
    // string.
    for (const auto& [key, value] : event->items()) {
      if (!value.is_string()) return where + "a value that is not text";
    }
    const std::string type = event->value("type", "");
    std::set<std::string> keys;
    for (const auto& [key, value] : event->items()) keys.insert(key);
    if (type == "result") {
      // Comparing whole sets catches missing and extra keys alike, in whatever order they were
      // written.
      if (keys != std::set<std::string>{"type", "text"}) return where + "result keys";
    } else if (type == "error") {
      if (keys != std::set<std::string>{"type", "error"}) return where + "error keys";
      if (!codes.contains((*event)["error"].get<std::string>())) return where + "unknown code";
      // The end must be the very next line, so a list taken between the two events counts as a
      // violation.
      if (i + 1 >= lines.size() || !isEndLine(lines[i + 1])) return where + "error without end";
    } else if (type == "end") {
      if (keys != std::set<std::string>{"type"}) return where + "end keys";
    } else {
      return where + "unknown type";
    }
  }
  return {};
}

}  // namespace vornic::testing
