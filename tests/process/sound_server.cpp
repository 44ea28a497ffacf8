/*
 * Runs a sound daemon in a temporary folder of its own, through an external script, and feeds
 * audio to it from child processes. The script's output supplies the address that clients use,
 * while the daemon's process id is read afresh from the folder's pid file each time it has to be
 * signalled. All programs start through one spawn helper. Direct children are reaped with waitpid,
 * but the daemon is not a child, so its death is observed through /proc.
 */
#include "process/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vornic::testing {

namespace {

const std::string soundServerScript = VORNIC_SOURCE_DIR "/scripts/sound-server";

// Starts a program found on PATH (or by path) with extra environment
// entries; stdout goes to outFd when it is not -1, else to /dev/null.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv,
            int outFd) {
  // The argument and environment arrays only borrow the strings' buffers, so both input vectors
  // must outlive the posix_spawnp call.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  for (const auto& entry : extraEnv) envp.push_back(const_cast<char*>(entry.c_str()));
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

// Alive and not a zombie: a detached daemon's new parent may never reap it.
bool alive(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return false;
  // The command name sits in parentheses and may itself contain spaces or parentheses, so the
  // search runs from the end: in "12 (a) b) S 1" the last ") " is followed by the state letter S.
  const auto end = stat.rfind(") ");
  return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

int waitFor(pid_t pid) {
  int status = 0;
  // A signal handler may interrupt the wait, which is then retried. A child killed by a signal has
  // no exit status and gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program to its end; returns its exit status and its standard output.
std::pair<int, std::string> run(const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = spawn(arguments, {}, fds[1]);
  // The parent must drop its write end, or the read loop below would never see end of file.
  close(fds[1]);
  std::string out;
  char chunk[256];
  ssize_t got = 0;
  while ((got = read(fds[0], chunk, sizeof chunk)) != 0) {
    if (got > 0) {
      out.append(chunk, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  // Reaping comes after draining: a child blocked on a full pipe would never exit.
  return {waitFor(pid), out};
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
  char pattern[] = "/tmp/vornic-sound-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory = pattern;
  auto [status, out] = run({soundServerScript, "start", directory});
  if (status != 0) {
    std::filesystem::remove_all(directory);
    throw std::runtime_error("scripts/sound-server start failed");
  }
  server = out.substr(0, out.find('\n'));
}

PrivateSoundServer::~PrivateSoundServer() {
  // A daemon still frozen by pause() could not react to the stop script; SIGCONT does nothing to
  // one already running.
  resume();
  run({soundServerScript, "stop", directory});
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

int PrivateSoundServer::pactl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"pactl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return waitFor(spawn(command, {"PULSE_SERVER=" + server}, -1));
}

pid_t PrivateSoundServer::daemon() const {
  std::ifstream file(directory + "/pid");
  pid_t pid = -1;
  file >> pid;
  // A missing or unreadable id becomes -1, which callers must filter out, since kill(-1, ...)
  // signals every process the user may signal.
  return file ? pid : -1;
}

void PrivateSoundServer::kill() {
  const pid_t pid = daemon();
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

PipeFeeder::PipeFeeder(const std::string& fifo, const std::vector<std::string>& items,
                       bool exitAfterItems) {
  std::vector<std::string> command{VORNIC_FEED_PIPE};
  if (exitAfterItems) command.push_back("--exit");
  command.push_back(fifo);
  command.insert(command.end(), items.begin(), items.end());
  pid = spawn(command, {}, -1);
}

PipeFeeder::~PipeFeeder() { stop(); }

void PipeFeeder::stop() {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  waitFor(pid);
  // Forgetting the id makes a later stop() or wait() return early, so a reused process id is never
  // signalled.
  pid = -1;
}

int PipeFeeder::wait() {
  if (pid <= 0) return -1;
  const int status = waitFor(pid);
  pid = -1;
  return status;
}

}  // namespace vornic::testing
