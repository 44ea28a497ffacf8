/*
 * Runs a throwaway sound daemon through a script and drives it with pactl, signals and child
 * processes. PrivateSoundServer owns the temporary directory and the address; RecordStreamWatch
 * reaches the daemon by the address, PipeFeeder by the directory. RecordStreamWatch keeps a
 * reference to its server and sends commands through it, so the server must outlive the watch. A
 * reader thread turns pactl's output into counters that the watch reads under a mutex.
 */
#include "support/sound_server.h"

#include <signal.h>
#include <unistd.h>  // mkdtemp on macOS

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "support/child_process.h"

namespace vornic::testsupport {

namespace {

const std::string soundServerScript = VORNIC_SOURCE_DIR "/scripts/sound-server";

// Alive and not a zombie: a detached daemon's new parent may never reap it.
bool alive(pid_t pid) {
  // A process that is gone has no stat file, so the read fails and it counts as dead.
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return false;
  // The command name stands in parentheses and may itself hold ") ", so the last one is searched
  // for. In "42 (a) b) S 1" it is at 8, and the state letter S at 10.
  const auto end = stat.rfind(") ");
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  // mkdtemp fills in the X's in place, hence a writable array.
  char pattern[] = "/tmp/vornic-sound-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory = pattern;
  const ProgramRun started = runProgram({soundServerScript, "start", directory});
  // The destructor does not run for an object whose constructor throws, so the directory has to be
  // removed here.
  if (started.status != 0) {
    std::filesystem::remove_all(directory);
    throw std::runtime_error("scripts/sound-server start failed");
  }
  // The script's first line of output is the address; without a newline the whole output is taken.
  server = started.output.substr(0, started.output.find('\n'));
}

PrivateSoundServer::~PrivateSoundServer() {
  // A stopped process answers no request and handles no catchable signal, so a daemon left paused
  // is thawed before the script is asked to stop it.
  resume();
  runProgram({soundServerScript, "stop", directory});
  // With an error_code a file that cannot be removed is ignored; an exception leaving the
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

int PrivateSoundServer::pactl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"pactl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return waitForProgram(startProgram(command, {.environment = {{"PULSE_SERVER", server}}}));
}

// Reads the pid file afresh on each call; gives -1 when it is missing or does not start with a
// number.
pid_t PrivateSoundServer::daemon() const {
  std::ifstream file(directory + "/pid");
  pid_t pid = -1;
  file >> pid;
  return file ? pid : -1;
}

void PrivateSoundServer::kill() {
  const pid_t pid = daemon();
  // ::kill() takes 0 and negative pids as groups of processes, and -1 as every process it may
  // signal, so such a value must not reach it.
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  // Not our child (the script detaches it), so poll until it is reaped.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (alive(pid) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void PrivateSoundServer::pause() {
  if (const pid_t pid = daemon(); pid > 0) ::kill(pid, SIGSTOP);
}

void PrivateSoundServer::resume() {
  if (const pid_t pid = daemon(); pid > 0) ::kill(pid, SIGCONT);
}

RecordStreamWatch::RecordStreamWatch(const PrivateSoundServer& server) : server(server) {
  // The reader meets the end of the feed only when all write ends are closed: this process closes
  // its own below, and pactl's goes with pactl.
  const PipeEnds feed = closeOnExecPipe();
  pid =
      startProgram({"pactl", "subscribe"}, {.environment = {{"PULSE_SERVER", server.pulseServer()}},
                                            .output = feed.write,
                                            .error = devNull});
  ::close(feed.write);
  // Must run before the loop below, since caughtUp() waits for events that this thread counts. The
  // thread owns the descriptor and closes it.
  reader = std::thread([this, fd = feed.read] { read(fd); });
  // pactl has subscribed once a change made after its start comes through.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A change made before pactl has subscribed brings no event, so a failed attempt is repeated.
  // The deadline is looked at only between attempts.
  while (!caughtUp()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ::kill(pid, SIGTERM);
      // pactl has to end first, as that closes the pipe and lets the reader return. Without the
      // join, unwinding would destroy a running std::thread, which calls std::terminate.
      waitForProgram(pid);
      reader.join();
      throw std::runtime_error("pactl subscribe reports nothing");
    }
  }
}

RecordStreamWatch::~RecordStreamWatch() {
  ::kill(pid, SIGTERM);
  // Same order as in the constructor's failure path: join() returns only after pactl's end of the
  // pipe is closed.
  waitForProgram(pid);
  reader.join();
}

// The volume asked for alternates, 65535 on the first call and 65536 on the second, so that each
// call is a change from the last. volumeChanges is not guarded by the mutex, so calls must not
// overlap.
bool RecordStreamWatch::caughtUp() {
  int before;
  {
    // Noted before the change is made, so that an event arriving before the wait starts still
    // satisfies it.
    std::lock_guard lock(mutex);
    before = events;
  }
  // The server reports events in the order they happen: once this change of the microphone's
  // volume is in, so is every stream opened before it.
  server.pactl({"set-source-volume", "mic", std::to_string(65536 - (++volumeChanges % 2))});
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::seconds(2), [&] { return events > before; });
}

int RecordStreamWatch::opened() {
  caughtUp();
  // Locked only after caughtUp() has returned, because that takes the same non-recursive mutex.
  std::lock_guard lock(mutex);
  return streams;
}

void RecordStreamWatch::read(int fd) {
  std::string pending;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // A chunk may end in the middle of a line; the rest stays in pending until a later read
    // completes it.
    pending.append(chunk, static_cast<std::size_t>(got));
    std::size_t feed;
    // Taken after the blocking read, so that an idle feed never holds up the other thread.
    std::lock_guard lock(mutex);
    while ((feed = pending.find('\n')) != std::string::npos) {
      // "Event 'new' on source-output #12"
      if (std::string_view(pending).substr(0, feed).starts_with("Event 'new' on source-output")) {
        ++streams;
      }
      ++events;
      pending.erase(0, feed + 1);
    }
    changed.notify_all();
  }
  ::close(fd);
}

PipeFeeder::PipeFeeder(const PrivateSoundServer& server, const std::vector<std::string>& items,
                       bool exitAfterItems) {
  start(server, exitAfterItems ? std::vector<std::string>{"--exit"} : std::vector<std::string>{},
        items);
}

PipeFeeder::PipeFeeder(const PrivateSoundServer& server, const std::vector<std::string>& items,
                       std::chrono::steady_clock::time_point startAt) {
  // The feeder gets the time as a count on the steady clock: 2 s after its epoch becomes
  // --start-at=2000000000.
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(startAt.time_since_epoch()).count();
  start(server, {"--start-at=" + std::to_string(nanoseconds)}, items);
}

void PipeFeeder::start(const PrivateSoundServer& server, const std::vector<std::string>& options,
                       const std::vector<std::string>& items) {
  std::vector<std::string> command{soundServerScript, "feed", server.folder()};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), items.begin(), items.end());
  // The script execs the feeder: pid is feed-pipe's own, which SIGTERM ends.
  pid = startProgram(command, {.environment = {{"VORNIC_FEED_PIPE", VORNIC_FEED_PIPE}}});
}

PipeFeeder::~PipeFeeder() { stop(); }

// Does nothing once the process has been waited for: pid is then -1, which keeps a reused pid from
// being signalled.
void PipeFeeder::stop() {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  waitForProgram(pid);
  pid = -1;
}

// Also gives -1 when there is no process left to wait for.
int PipeFeeder::wait() {
  if (pid <= 0) return -1;
  const int status = waitForProgram(pid);
  pid = -1;
  return status;
}

}  // namespace vornic::testsupport
