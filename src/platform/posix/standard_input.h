// Standard input on POSIX: the control lines, read with read(2) into a buffer of our own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/portable/line_splitter.h"
#include "platform/streams.h"

namespace vornic {

class PosixStandardInput final : public StandardInput {
 public:
  explicit PosixStandardInput(int fd = 0) : fd(fd) {}
  // One reader thread at a time.
  std::optional<std::string> readLine(std::size_t maxLength) override;
  WrittenLines readWrittenLines(std::size_t maxLength) override;

 private:
  // One read into the empty buffer; false at the end of input. With wait, a host's
  // non-blocking descriptor is waited on; without, its "nothing yet" is false too.
  bool fill(bool wait);
  // The splitter holding the line under way, if a call left one, else a fresh one.
  LineSplitter takeLineUnderWay(std::size_t maxLength);

  int fd;
  char buffer[4096];
  std::size_t begin = 0;
  std::size_t end = 0;
  bool atEnd = false;
  std::optional<LineSplitter> lineUnderWay;
};

}  // namespace vornic
