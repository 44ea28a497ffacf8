/*
 * Points descriptors 1 and 2 at one temporary file, keeping duplicates of the old ones; restore
 * puts those back and reads the file into text.
 */
#include "support/captured_output.h"

#include <unistd.h>

#include <stdexcept>

namespace vornic::testsupport {

CapturedOutput::CapturedOutput() : file(std::tmpfile()) {
  if (file == nullptr) throw std::runtime_error("tmpfile failed");
  // What the streams buffered so far belongs to the old destinations.
  std::fflush(stdout);
  std::fflush(stderr);
  savedOut = ::dup(STDOUT_FILENO);
  savedErr = ::dup(STDERR_FILENO);
  ::dup2(fileno(file), STDOUT_FILENO);
  ::dup2(fileno(file), STDERR_FILENO);
}

std::string CapturedOutput::restore() {
  // A null file marks an earlier restore, so the destructor's call after an explicit one changes
  // nothing.
  if (file == nullptr) return text;
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  std::rewind(file);
  char chunk[256];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  file = nullptr;
  return text;
}

}  // namespace vornic::testsupport
