/*
 * Makes descriptor pairs and starts, waits for and captures child processes through posix_spawnp.
 * A ProgramSetup is turned into an environment, file actions and signal attributes, and the child
 * gets its streams by duplication onto 0, 1 and 2. The pairs close on exec, so their originals do
 * not leak into a child. runProgram joins the pieces: pipe, start, read to the end, then wait.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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

namespace {

// Puts what setup names onto the child's descriptor number.
void placeStream(posix_spawn_file_actions_t& actions, int stream, int number) {
  // The value sameAsOurs (-1) matches no branch, so no action is added and the child inherits the
  // stream. Duplicating onto another number leaves the copy without the close-on-exec flag, which
  // is how an end of a closeOnExecPipe survives into the program.
  if (stream == devNull) {
    posix_spawn_file_actions_addopen(&actions, number, "/dev/null",
                                     number == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  } else if (stream == notOpen) {
    posix_spawn_file_actions_addclose(&actions, number);
  } else if (stream >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stream, number);
  }
}

}  // namespace

pid_t startProgram(const std::vector<std::string>& arguments, const ProgramSetup& setup) {
  // posix_spawnp wants writable char pointers, hence the copy. The pointers lead into these
  // strings, so argvText must neither grow nor go away before the spawn.
  std::vector<std::string> argvText(arguments);
  std::vector<char*> argv;
  for (auto& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // An overridden name is dropped here whatever its new value, and the next loop adds back only
    // those with a value. So {"LANG", ""} removes LANG, while {"LANG", "C"} replaces it without
    // leaving two entries.
    if (!setup.environment.contains(text.substr(0, text.find('=')))) envText.push_back(text);
  }
  for (const auto& [name, value] : setup.environment) {
    if (!value.empty()) envText.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // Pointers are taken only once envText is complete, because growth would move the strings and
  // leave earlier pointers dangling.
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  placeStream(actions, setup.input, STDIN_FILENO);
  placeStream(actions, setup.output, STDOUT_FILENO);
  placeStream(actions, setup.error, STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  struct sigaction ignore {
  }, ownHangup{};
  ignore.sa_handler = SIG_IGN;
  if (setup.defaultSignals) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGPIPE, SIGTERM, SIGINT}) sigaddset(&defaults, number);
    // An ignored disposition is what a new program inherits; spawning sets no handler, so
    // ignoring SIGHUP here for the moment of the spawn is enough.
    if (setup.hangupIgnored) {
      ::sigaction(SIGHUP, &ignore, &ownHangup);
    } else {
      sigaddset(&defaults, SIGHUP);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  // Setting flags replaces the whole set, so the current ones are read back first; otherwise
  // asking for a signal mask would drop POSIX_SPAWN_SETSIGDEF.
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  if (setup.terminationSignalsBlocked) {
    sigset_t mask;
    // With a null set this only reads the calling thread's mask, so the child starts with that
    // mask plus the three signals.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&mask, number);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK));
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  // Comes before the check of failed, so that this process gets its own SIGHUP disposition back
  // even when the spawn did not succeed.
  if (setup.defaultSignals && setup.hangupIgnored) ::sigaction(SIGHUP, &ownHangup, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
  return pid;
}

int waitForProgram(pid_t pid, long* peakRssKiB) {
  int status = 0;
  rusage usage{};
  // A signal handler may interrupt the wait, which is then repeated; another error, such as a
  // child already reaped, gives -1.
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (peakRssKiB != nullptr) *peakRssKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun runProgram(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) {
  const PipeEnds output = closeOnExecPipe();
  pid_t pid = -1;
  try {
    pid = startProgram(arguments, {.environment = environment, .output = output.write});
  } catch (...) {
    ::close(output.read);
    ::close(output.write);
    throw;
  }
  ::close(output.write);
  ProgramRun run;
  char chunk[4096];
  // Our write end is closed by now, so read gives 0 once no process holds the pipe open for
  // writing. Reading comes before waiting, because a child with more output than the pipe holds
  // would block and never exit.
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
