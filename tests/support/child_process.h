// Every other program that the tests, feed-pipe's users and the benchmarks start goes through
// startProgram: the helper (helper_process.h), the sound server's script, pactl, the decoders that
// decode_speed compares. One place decides what a child inherits.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace vornic::testsupport {

struct PipeEnds {
  int read = -1;
  int write = -1;
};

// A pipe whose ends close on exec, so that a child gets only what a spawn puts on its standard
// streams. Throws std::runtime_error when it cannot be made.
PipeEnds closeOnExecPipe();
// A connected pair of stream sockets, read end first, like a pipe.
PipeEnds closeOnExecSocketPair();

// What one of the child's standard streams is: one of our descriptors, or one of these.
inline constexpr int sameAsOurs = -1;
inline constexpr int devNull = -2;
inline constexpr int notOpen = -3;

struct ProgramSetup {
  // Entries that override the inherited environment; an empty value unsets the name.
  std::map<std::string, std::string> environment;
  int input = sameAsOurs;
  int output = devNull;
  int error = sameAsOurs;
  // SIGPIPE, SIGTERM, SIGINT and SIGHUP at their default, as under most hosts, and not as this
  // process chose or inherited them; with hangupIgnored, SIGHUP ignored instead, as nohup starts
  // a program.
  bool defaultSignals = false;
  bool hangupIgnored = false;
  // SIGTERM, SIGINT and SIGHUP added to the signal mask the child starts with.
  bool terminationSignalsBlocked = false;
};

// Starts a program, looked up on PATH unless its name holds a slash. Throws std::runtime_error
// when it cannot start.
pid_t startProgram(const std::vector<std::string>& arguments, const ProgramSetup& setup = {});

// Waits for a child started above. Its exit status, or -1 when a signal ended it. peakRssKiB,
// when given, receives its peak resident set (wait4's ru_maxrss, in KiB).
int waitForProgram(pid_t pid, long* peakRssKiB = nullptr);

struct ProgramRun {
  int status = -1;  // as waitForProgram gives it
  std::string output;
  long peakRssKiB = 0;
};

// Runs a program to its end with its standard output captured.
ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {});

}  // namespace vornic::testsupport
