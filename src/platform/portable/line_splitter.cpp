#include "platform/portable/line_splitter.h"

#include <utility>

namespace vornic {

std::optional<std::string> LineSplitter::push(char byte) {
  any = true;
  if (byte == '\n') {
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    return take();
  }
  // Room for the limit, one byte past it (which marks a line too long to be a command) and a
  // carriage return that may still turn out to be part of the terminator.
  if (line.size() < maxLength + 2) {
    line.push_back(byte);
  } else {
    cut = true;
  }
  return std::nullopt;
}

std::optional<std::string> LineSplitter::finish() {
  if (!any) return std::nullopt;
  return take();
}

std::string LineSplitter::take() {
  if (cut || line.size() > maxLength) line.resize(maxLength + 1);
  std::string done = std::move(line);
  line.clear();
  any = false;
  cut = false;
  return done;
}

}  // namespace vornic
