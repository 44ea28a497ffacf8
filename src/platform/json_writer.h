// Serialises an event (text keys to text values) as compact JSON.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vornic {

using Event = std::vector<std::pair<std::string, std::string>>;

class JsonWriter {
 public:
  virtual ~JsonWriter() = default;
  // Compact UTF-8 JSON object, no line breaks; none when it cannot be written
  // (for example a value that is not valid UTF-8). Any thread.
  virtual std::optional<std::string> dataWithJsonObject(const Event& event) = 0;
};

}  // namespace vornic
