#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace vornic::testsupport {

PipeEnds closeOnExecPipe() {
  // pipe2 would set the flag at once, but macOS lacks it; the tests spawn from one thread only,
  // so no child can slip in between.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  for (const int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return {fds[0], fds[1]};
}

PipeEnds closeOnExecSocketPair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    throw std::runtime_error("socketpair failed");
  for (const int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return {fds[0], fds[1]};
}

pid_t startProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment, int outFd) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  for (const auto& entry : extraEnvironment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return pid;
}

int waitForProgram(pid_t pid, long* peakRssKiB) {
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (peakRssKiB != nullptr) *peakRssKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun runProgram(const std::vector<std::string>& arguments) {
  const PipeEnds output = closeOnExecPipe();
  pid_t pid = -1;
  try {
    pid = startProgram(arguments, {}, output.write);
  } catch (...) {
    ::close(output.read);
    ::close(output.write);
    throw;
  }
  ::close(output.write);
  ProgramRun run;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(output.read, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(output.read);
  run.status = waitForProgram(pid, &run.peakRssKiB);
  return run;
}

}  // namespace vornic::testsupport
