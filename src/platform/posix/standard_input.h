// Standard input on POSIX: the control lines, read with read(2) into a buffer of our own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/streams.h"

namespace vornic {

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

}  // namespace vornic
