// Other programs that the tests and benchmarks start: the sound server's script, pactl,
// feed-pipe, the decoders that decode_speed compares.
#pragma once

#include <sys/types.h>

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

// Starts a program, looked up on PATH unless its name holds a slash, with extra environment
// entries ("NAME=value"). Its standard output goes to outFd, or to /dev/null when outFd is -1.
// Throws std::runtime_error when it cannot start.
pid_t startProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment = {}, int outFd = -1);

// Waits for a child started above. Its exit status, or -1 when a signal ended it. peakRssKiB,
// when given, receives its peak resident set (wait4's ru_maxrss, in KiB).
int waitForProgram(pid_t pid, long* peakRssKiB = nullptr);

struct ProgramRun {
  int status = -1;  // as waitForProgram gives it
  std::string output;
  long peakRssKiB = 0;
};

// Runs a program to its end with its standard output captured.
ProgramRun runProgram(const std::vector<std::string>& arguments);

}  // namespace vornic::testsupport
