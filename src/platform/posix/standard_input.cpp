#include "platform/posix/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vornic {

bool PosixStandardInput::fill(bool wait) {
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      begin = 0;
      end = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait) return false;
      // The host may have made the shared pipe non-blocking: wait for it.
      pollfd ready{fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    atEnd = true;  // end of file, or an input that cannot be read any more
    return false;
  }
}

LineSplitter PosixStandardInput::takeLineUnderWay(std::size_t maxLength) {
  if (!lineUnderWay) return LineSplitter(maxLength);
  LineSplitter splitter = std::move(*lineUnderWay);
  lineUnderWay.reset();
  return splitter;
}

std::optional<std::string> PosixStandardInput::readLine(std::size_t maxLength) {
  LineSplitter splitter = takeLineUnderWay(maxLength);
  while (true) {
    if (begin == end && (atEnd || !fill(true))) return splitter.finish();
    if (std::optional<std::string> line = splitter.push(buffer[begin++])) return line;
  }
}

WrittenLines PosixStandardInput::readWrittenLines(std::size_t maxLength) {
  WrittenLines written;
  LineSplitter splitter = takeLineUnderWay(maxLength);
  // Reads while bytes are ready, up to a buffer's worth: a host's whole first words and the end
  // of its input behind them, but never a flood.
  std::size_t taken = 0;
  while (true) {
    while (begin < end) {
      ++taken;
      if (std::optional<std::string> line = splitter.push(buffer[begin++])) {
        written.lines.push_back(std::move(*line));
      }
    }
    if (atEnd || taken >= sizeof buffer) break;
    // Only what is there: a blocking descriptor would wait in read(2) otherwise. An input that
    // has ended or failed polls as ready too, and the read then says which.
    pollfd ready{fd, POLLIN, 0};
    int polled;
    do {
      polled = ::poll(&ready, 1, 0);
    } while (polled < 0 && errno == EINTR);
    if (polled <= 0 || !fill(false)) break;
  }
  if (atEnd) {
    if (std::optional<std::string> last = splitter.finish()) written.lines.push_back(*last);
    written.ended = true;
  } else {
    lineUnderWay = std::move(splitter);
  }
  return written;
}

}  // namespace vornic
