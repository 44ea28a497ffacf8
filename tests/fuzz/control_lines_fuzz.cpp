// Control lines from arbitrary bytes in arbitrary chunks: only an exact "stop" line (with "\n"
// or "\r\n") is ever read as "stop", and the line under way never holds more than the limit plus
// two bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixed_values.h"
#include "platform/portable/line_splitter.h"

namespace {

// The plain meaning of the bytes: lines split at "\n", one "\r" before it removed; a last line
// without terminator as it is.
std::vector<std::string> referenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limit; the control channel's own is among them.
  const std::size_t limits[] = {vornic::fixed::maxControlLineLength, 0, 1, 4, 5};
  const std::size_t maxLength = limits[data[0] % 5];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  vornic::LineSplitter splitter(maxLength);
  std::vector<std::string> lines;
  for (char byte : bytes) {
    if (auto line = splitter.push(byte)) lines.push_back(*line);
    if (splitter.buffered() > maxLength + 2) std::abort();
  }
  if (auto line = splitter.finish()) lines.push_back(*line);

  const std::vector<std::string> reference = referenceLines(bytes);
  if (lines.size() != reference.size()) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each line as it is, or cut to one byte past the limit.
    const std::string& full = reference[i];
    const std::string expected = full.size() <= maxLength ? full : full.substr(0, maxLength + 1);
    if (lines[i] != expected) std::abort();
    if (maxLength >= 4 && (lines[i] == "stop") != (full == "stop")) std::abort();
  }
  return 0;
}
