#include "platform/posix/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/line_splitter.h"

namespace vornic {

bool PosixStandardInput::fill() {
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      begin = 0;
      end = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The host may have made the shared pipe non-blocking: wait for it.
      pollfd ready{fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    atEnd = true;  // end of file, or an input that cannot be read any more
    return false;
  }
}

std::optional<std::string> PosixStandardInput::readLine(std::size_t maxLength) {
  LineSplitter splitter(maxLength);
  while (true) {
    if (begin == end && (atEnd || !fill())) return splitter.finish();
    if (std::optional<std::string> line = splitter.push(buffer[begin++])) return line;
  }
}

}  // namespace vornic
