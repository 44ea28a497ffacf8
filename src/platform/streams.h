// Standard output, standard error and standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornic {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;
  // Called first thing at start-up: puts the C library's standard output into line buffering.
  // The helper's own lines do not go through it (writeLine writes each one straight out); it
  // matters only to a library that prints there.
  virtual void setLineBuffered() = 0;
  // Any thread. The whole line (line feed included) reaches the stream as one
  // unit: lines written from two threads never interleave. Failures are
  // dropped.
  virtual void writeLine(std::string_view lineWithFeed) = 0;
};

class StandardError {
 public:
  virtual ~StandardError() = default;
  // One unbuffered write; a failure is dropped.
  virtual void write(std::string_view bytes) = 0;
};

// What the host had written when it was asked for (StandardInput::readWrittenLines).
struct WrittenLines {
  std::vector<std::string> lines;  // complete lines, as readLine returns them
  bool ended = false;              // the end of input came after them
};

class StandardInput {
 public:
  virtual ~StandardInput() = default;
  // Blocks for the next line with its terminator ("\n" or "\r\n") removed; a
  // last line without terminator counts. None at the end of input. A line
  // longer than maxLength is returned cut to maxLength + 1 bytes, so that it
  // can never equal a command, and its tail is discarded as it is read.
  virtual std::optional<std::string> readLine(std::size_t maxLength) = 0;
  // Without waiting: the complete lines among what the host has already written, and whether
  // its end came after them; a bounded amount (about a buffer's worth), whatever the host sends.
  // A line still under way is kept for the next call of either. One reader at a time: a thread
  // that starts after this returns may carry on with readLine.
  virtual WrittenLines readWrittenLines(std::size_t maxLength) = 0;
};

}  // namespace vornic
