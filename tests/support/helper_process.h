// Runs the built helper as a host does: arguments, environment, standard
// input, the event lines on standard output, standard error and the exit
// status, with every wait bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vornic::testsupport {

using Seconds = std::chrono::duration<double>;

// How the helper's standard streams (and signals) are handed over, for hosts
// that do odd things with them.
struct StreamSetup {
  bool inputClosed = false;       // descriptor 0 not open at all
  bool outputClosed = false;      // descriptor 1 not open at all
  bool inputNonBlocking = false;  // O_NONBLOCK on the shared input pipe
  bool outputUnread = false;      // the host closes its end of the output pipe at once
  // A host with a non-blocking output (a socket when outputSocket, as Node gives its children,
  // else a pipe) with small buffers, and a busy host that has not read for a while: the output
  // starts full of empty lines, and nothing is read until startReading, then slowly.
  bool outputNonBlocking = false;
  bool outputSocket = false;
  bool busyReader = false;
  // Started as nohup starts a program: SIGHUP ignored. Otherwise SIGTERM, SIGINT and SIGHUP are
  // at their default whatever this test process inherited.
  bool hangupIgnored = false;
  // Started from a thread that blocks SIGTERM, SIGINT and SIGHUP (as signalfd users do) without
  // resetting the mask for the child.
  bool terminationSignalsBlocked = false;
  // What the host wrote to the input pipe before the start, and whether it had closed its end.
  std::string writtenBeforeStart{};
  bool inputEndedBeforeStart = false;
};

// The helper this build made: vornic-speech.
std::string builtHelper();

class HelperProcess {
 public:
  // environment entries override the inherited ones; an empty value unsets. binary: another
  // build of the helper, for the benchmarks.
  HelperProcess(const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment = {},
                StreamSetup streams = {}, const std::string& binary = builtHelper());
  ~HelperProcess();  // kills it if it still runs
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  void write(const std::string& bytes);
  void startReading();  // a busy reader's host gets to its output
  void closeInput();

  // Waits for a line (without its feed) that satisfies the predicate, or for
  // the output to end; returns the first such line or none.
  std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& wanted,
                                         Seconds timeout);
  // The exit status, or none when it has not exited in time. A signal gives
  // 128 + its number.
  std::optional<int> waitForExit(Seconds timeout);

  std::vector<std::string> lines();  // all complete lines so far
  std::string errorOutput();         // all of standard error so far
  std::chrono::steady_clock::time_point startedAt() const { return started; }
  pid_t processId() const { return pid; }

 private:
  void readOutput(int fd, bool isStdout, bool slowly);

  pid_t pid = -1;
  int input = -1;
  std::chrono::steady_clock::time_point started;
  std::mutex mutex;
  std::condition_variable changed;
  std::string pendingOut;
  std::vector<std::string> outLines;
  std::string errText;
  bool outClosed = false;
  bool reading = false;
  std::optional<int> status;
  std::thread outReader, errReader;
};

}  // namespace vornic::testsupport
