// Carves a fuzzer's bytes into the values a target needs, never reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornic::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest.empty(); }

  std::uint8_t byte() {
    if (rest.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest.front());
    rest.remove_prefix(1);
    return value;
  }

  // A text of up to maxLength bytes: a length byte, then the bytes.
  std::string text(std::size_t maxLength = 32) {
    const std::size_t length = std::min<std::size_t>(byte() % (maxLength + 1), rest.size());
    std::string value(rest.substr(0, length));
    rest.remove_prefix(length);
    return value;
  }

  // A time of 0 to 25.5 seconds in steps of 0.1 s.
  double seconds() { return byte() / 10.0; }

 private:
  std::string_view rest;
};

}  // namespace vornic::fuzzing
