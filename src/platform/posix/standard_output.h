// Standard output on POSIX, written with write(2) so that each line is one unit and nothing
// waits in a stdio buffer.
#pragma once

#include <mutex>
#include <string_view>

#include "platform/streams.h"

namespace vornic {

class PosixStandardOutput final : public StandardOutput {
 public:
  explicit PosixStandardOutput(int fd = 1) : fd(fd) {}
  void setLineBuffered() override;
  void writeLine(std::string_view lineWithFeed) override;

 private:
  int fd;
  std::mutex mutex;  // a line split by a short write still goes out whole
};

// Writes all of bytes, retrying short writes and interruptions and waiting while a non-blocking
// descriptor is full. False on an error, such as a reader that has gone.
bool writeAll(int fd, std::string_view bytes);

}  // namespace vornic
