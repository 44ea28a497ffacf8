#include "platform/posix/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
  // Room for the limit, one byte past it (which marks a line too long to be a
  // command) and a carriage return that may still turn out to be part of the
  // terminator. Everything beyond is dropped as it is read.
  const std::size_t keep = maxLength + 2;
  std::string line;
  bool any = false;
  bool cut = false;
  while (true) {
    if (begin == end && (atEnd || !fill())) {
      if (!any) return std::nullopt;
      break;  // a last line without terminator
    }
    any = true;
    const char c = buffer[begin++];
    if (c == '\n') {
      if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    if (line.size() < keep) {
      line.push_back(c);
    } else {
      cut = true;
    }
  }
  if (cut || line.size() > maxLength) line.resize(maxLength + 1);
  return line;
}

}  // namespace vornic
