/*
 * Wraps process exit, detached threads, environment locale lookup and standard descriptor setup in
 * stateless POSIX and standard library calls.
 */
#include "platform/linux/system.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <cerrno>

namespace vornic {

void PosixProcessExit::exit(int status) {
  // _exit skips stdio's own flush, so text still buffered for stdout would be lost without this.
  std::fflush(stdout);
  ::_exit(status);
}

void StdThreadStarter::detach(std::function<void()> body) { std::thread(std::move(body)).detach(); }

void openClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Only EBADF means closed. Going upwards keeps the lower descriptors filled, so open cannot
    // return one of them.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

std::string localeIdentifierOf(std::string_view posixName) {
  const std::size_t stop = posixName.find_first_of(".@");
  return std::string(posixName.substr(0, stop));
}

std::string LinuxSystemInfo::currentLocaleIdentifier() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset, and the next is tried.
    if (value && *value) return localeIdentifierOf(value);
  }
  return {};
}

void OpenCapturePermission::requestAccess(std::function<void(bool)> answer) {
  std::thread([answer = std::move(answer)] { answer(true); }).detach();
}

}  // namespace vornic
