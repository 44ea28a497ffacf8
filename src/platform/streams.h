// Standard output, standard error and standard input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

class StandardInput {
 public:
  virtual ~StandardInput() = default;
  // Blocks for the next line with its terminator ("\n" or "\r\n") removed; a
  // last line without terminator counts. None at the end of input. A line
  // longer than maxLength is returned cut to maxLength + 1 bytes, so that it
  // can never equal a command, and its tail is discarded as it is read.
  virtual std::optional<std::string> readLine(std::size_t maxLength) = 0;
};

}  // namespace vornic
