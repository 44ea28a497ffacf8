// Splits a byte stream into lines, one byte at a time, with a bounded memory per line. Pure: the
// standard input reader feeds it what read(2) returns, and the fuzzer feeds it anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vornic {

class LineSplitter {
 public:
  // Lines longer than maxLength come out cut to maxLength + 1 bytes, so that a cut line can never
  // equal a command of up to maxLength bytes; the rest of such a line is dropped as it arrives.
  explicit LineSplitter(std::size_t maxLength) : maxLength(maxLength) {}

  // Takes the next byte. Returns the line it completes (terminator "\n" or "\r\n" removed).
  std::optional<std::string> push(char byte);
  // At the end of input: the last line when it had no terminator, else none.
  std::optional<std::string> finish();

  // Bytes held for the line under way: never more than maxLength + 2.
  std::size_t buffered() const { return line.size(); }

 private:
  std::string take();

  std::size_t maxLength;
  std::string line;
  bool any = false;  // a byte of the current line has arrived
  bool cut = false;  // bytes of the current line were dropped
};

}  // namespace vornic
