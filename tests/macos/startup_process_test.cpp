// The built helper's start-up errors, run as a host runs it. They need no microphone, no
// permission prompt and no sound server, so they run on a Mac, where the other process tests
// cannot, and on Linux alike.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Finished {
  std::string out;
  std::string err;
  std::optional<int> status;  // none when it had to be killed
};

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    read = fds[0];
    write = fds[1];
    // Only the descriptors dup'ed onto 0, 1 and 2 reach the helper.
    ::fcntl(read, F_SETFD, FD_CLOEXEC);
    ::fcntl(write, F_SETFD, FD_CLOEXEC);
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

// Runs the helper with arguments to its end. Its standard input stays open, as a host keeps it
// open, so an exit shows that the helper ended by itself and not at the end of its input.
Finished runHelper(const std::vector<std::string>& arguments) {
  Pipe in, out, err;
  std::vector<std::string> text{VORNIC_HELPER_BINARY};
  text.insert(text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : text) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " VORNIC_HELPER_BINARY);
  ::close(out.write);
  out.write = -1;
  ::close(err.write);
  err.write = -1;

  // Far above what a start-up error takes; it only keeps a hanging helper from hanging the suite.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  Finished finished;
  pollfd reading[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::string* into[2] = {&finished.out, &finished.err};
  while ((reading[0].fd >= 0 || reading[1].fd >= 0) &&
         std::chrono::steady_clock::now() < deadline) {
    if (::poll(reading, 2, 100) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (reading[i].fd < 0 || reading[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(reading[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[i]->append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        reading[i].fd = -1;  // poll skips negative descriptors
      }
    }
  }
  while (true) {
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      if (WIFEXITED(raw)) finished.status = WEXITSTATUS(raw);
      return finished;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      return finished;
    }
    std::this_thread::sleep_for(5ms);
  }
}

// The error event's two keys come in no fixed order; either order is exactly one compact line.
void expectLanguageNotSupportedThenEnd(const Finished& finished) {
  const std::string errorFirst = R"({"type":"error","error":"language-not-supported"})";
  const std::string errorLast = R"({"error":"language-not-supported","type":"error"})";
  const std::string end = R"({"type":"end"})";
  EXPECT_TRUE(finished.out == errorFirst + "\n" + end + "\n" ||
              finished.out == errorLast + "\n" + end + "\n")
      << finished.out;
  EXPECT_EQ(finished.err, "");
  EXPECT_EQ(finished.status, 0);
}

TEST(HelperStartup, NotExactlyOneArgumentIsLanguageNotSupported) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"en-US", "fr-FR"}}) {
    SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
    expectLanguageNotSupportedThenEnd(runHelper(arguments));
  }
}

TEST(HelperStartup, ATagOfNoSupportedLanguageIsLanguageNotSupported) {
  // qaa is reserved for local use in ISO 639-2: no recogniser has it.
  expectLanguageNotSupportedThenEnd(runHelper({"qaa-QM"}));
}

}  // namespace
