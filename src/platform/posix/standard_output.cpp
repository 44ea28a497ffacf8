#include "platform/posix/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vornic {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A non-blocking descriptor that is full: wait for room rather than lose the line. A
        // reader that has gone shows as an error on the next write.
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void PosixStandardOutput::setLineBuffered() { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

void PosixStandardOutput::writeLine(std::string_view lineWithFeed) {
  std::lock_guard lock(mutex);
  writeAll(fd, lineWithFeed);
}

}  // namespace vornic
