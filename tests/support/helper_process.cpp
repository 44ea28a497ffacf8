/*
 * Starts the helper with pipes or a socket pair on its streams and gathers its output in reader
 * threads. The constructor prepares the descriptors, starts the child and closes its ends here;
 * the threads then fill outLines and errText under the mutex and signal each change. Waiting for a
 * line sleeps on that signal, while waiting for the exit polls the process. Once the exit is seen,
 * the readers are joined, so the collected output is complete.
 */
#include "support/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "support/child_process.h"

namespace vornic::testsupport {

std::string builtHelper() { return VORNIC_HELPER_BINARY; }

HelperProcess::HelperProcess(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment,
                             StreamSetup streams, const std::string& binary) {
  std::signal(SIGPIPE, SIG_IGN);  // writing to a helper that has gone must not kill the test
  const PipeEnds in = closeOnExecPipe();
  const PipeEnds out = streams.outputSocket ? closeOnExecSocketPair() : closeOnExecPipe();
  if (streams.outputNonBlocking) {
    ::fcntl(out.write, F_SETFL, O_NONBLOCK);
    // Small buffers fill in a few lines.
    if (streams.outputSocket) {
      const int size = 4096;
      ::setsockopt(out.write, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      ::setsockopt(out.read, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    } else {
#ifdef F_SETPIPE_SZ
      ::fcntl(out.write, F_SETPIPE_SZ, 4096);
#endif
    }
  }
  // The newlines written here later reach the reader as empty lines ahead of the helper's own. The
  // loop needs the non-blocking flag, as a blocking write would hang once the buffer is full.
  if (streams.busyReader && streams.outputNonBlocking) {
    // One byte at a time, so that no write is cut short, until there is no room left.
    while (::write(out.write, "\n", 1) == 1) {
    }
  }
  const PipeEnds err = closeOnExecPipe();
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The flag belongs to the read end's open file, which the helper shares.
  if (streams.inputNonBlocking) ::fcntl(in.read, F_SETFL, O_NONBLOCK);
  // The pipe holds it all (it is far below the pipe's size), so the start finds it waiting.
  input = in.write;
  write(streams.writtenBeforeStart);
  input = -1;
  if (streams.inputEndedBeforeStart) ::close(in.write);
  started = std::chrono::steady_clock::now();
  try {
    pid = startProgram(argv, {.environment = environment,
                              .input = streams.inputClosed ? notOpen : in.read,
                              .output = streams.outputClosed ? notOpen : out.write,
                              .error = err.write,
                              .defaultSignals = true,
                              .hangupIgnored = streams.hangupIgnored,
                              .terminationSignalsBlocked = streams.terminationSignalsBlocked});
  } catch (...) {
    // The destructor does not run when the constructor throws, so the descriptors are closed here.
    // The input's write end is left out when it was closed before the start, since closing a
    // number twice could hit a descriptor opened since.
    for (const int fd : {in.read, out.read, out.write, err.read, err.write}) ::close(fd);
    if (!streams.inputEndedBeforeStart) ::close(in.write);
    throw;
  }
  ::close(in.read);
  ::close(out.write);
  ::close(err.write);
  // The helper's ends are closed in this process by now. That lets the readers see the end of the
  // output when the helper goes, and makes a later write to it fail.
  input = streams.inputEndedBeforeStart ? -1 : in.write;
  if (streams.outputUnread) {
    ::close(out.read);
    // No reader will ever set this, so it is set here; waitForLine then returns none at once
    // instead of running to its timeout.
    outClosed = true;
  } else {
    outReader = std::thread(
        [this, fd = out.read, slowly = streams.busyReader] { readOutput(fd, true, slowly); });
  }
  errReader = std::thread([this, fd = err.read] { readOutput(fd, false, false); });
}

HelperProcess::~HelperProcess() {
  // A zero timeout still polls once, which reaps a helper that has already exited and avoids
  // signalling it.
  if (!waitForExit(Seconds(0))) {
    ::kill(pid, SIGKILL);
    waitForExit(Seconds(10));
  }
  closeInput();
  startReading();  // a busy reader drains what is left and sees the end
  if (outReader.joinable()) outReader.join();
  if (errReader.joinable()) errReader.join();
}

void HelperProcess::readOutput(int fd, bool isStdout, bool slowly) {
  char chunk[4096];
  while (true) {
    // The slow reader holds back until startReading, then takes at most 64 bytes every 5 ms or so.
    // The lock is released before sleeping and reading, so that other callers are not held up.
    if (slowly) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return reading; });
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const ssize_t got = ::read(fd, chunk, slowly ? 64 : sizeof chunk);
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
      // A read can end in the middle of a line: after "a\nb" the line "a" is stored and "b" stays
      // pending until its feed arrives. Text without a final feed never becomes a line.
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

void HelperProcess::startReading() {
  std::lock_guard lock(mutex);
  // Never set back, so one call lets the reader run to the end of the output.
  reading = true;
  changed.notify_all();
}

void HelperProcess::write(const std::string& bytes) {
  std::size_t done = 0;
  // Repeats after short writes. With the input closed, or once a write fails, the remaining bytes
  // are dropped without an error.
  while (input >= 0 && done < bytes.size()) {
    const ssize_t wrote = ::write(input, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

void HelperProcess::closeInput() {
  if (input >= 0) ::close(input);
  input = -1;
}

std::optional<std::string> HelperProcess::waitForLine(
    const std::function<bool(const std::string&)>& wanted, Seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
  std::unique_lock lock(mutex);
  // Counts from the first line on each call, so a line found by an earlier call can match again;
  // within a call no line is tested twice. The predicate runs with the mutex held and must not
  // call lines() or errorOutput().
  std::size_t checked = 0;
  bool timedOut = false;
  while (true) {
    for (; checked < outLines.size(); ++checked) {
      if (wanted(outLines[checked])) return outLines[checked];
    }
    if (outClosed || timedOut) return std::nullopt;
    // A timeout does not return directly: the loop scans once more for lines that came in just
    // before the deadline.
    timedOut = changed.wait_until(lock, deadline) == std::cv_status::timeout;
  }
}

std::optional<int> HelperProcess::waitForExit(Seconds timeout) {
  // The child can be reaped only once, so the status is kept and later calls, the destructor's
  // included, answer from it.
  if (status) return status;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
  while (true) {
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      // A helper ended by SIGKILL (9) gives 137.
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      // The pipes close with the process; let the readers take the rest.
      startReading();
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

}  // namespace vornic::testsupport
