#include "platform/posix/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vornic {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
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
