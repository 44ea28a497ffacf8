// Standard streams on POSIX, written with write(2) so that each line is one
// unit and nothing waits in a stdio buffer.
#pragma once

#include <mutex>
#include <string>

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

class PosixStandardError final : public StandardError {
 public:
  explicit PosixStandardError(int fd = 2) : fd(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd;
};

class PosixStandardInput final : public StandardInput {
 public:
  explicit PosixStandardInput(int fd = 0) : fd(fd) {}
  // One reader thread only.
  std::optional<std::string> readLine(std::size_t maxLength) override;

 private:
  bool fill();

  int fd;
  char buffer[4096];
  std::size_t begin = 0;
  std::size_t end = 0;
  bool atEnd = false;
};

// Writes all of bytes, retrying short writes and interruptions. False on an
// error, such as a reader that has gone.
bool writeAll(int fd, std::string_view bytes);

}  // namespace vornic
