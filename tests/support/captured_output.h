// This process's own standard output and error, redirected into a file while a CapturedOutput
// lives, so that a test can check that a library prints nothing.
#pragma once

#include <cstdio>
#include <string>

namespace vornic::testsupport {

class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput() { restore(); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Puts the streams back (the first time) and returns all that was written to them.
  std::string restore();

 private:
  std::FILE* file;
  int savedOut = -1;
  int savedErr = -1;
  std::string text;
};

}  // namespace vornic::testsupport
