#include "events/event_stream.h"

#include <cstdint>
#include <cstdlib>

namespace vornic {

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      scalar = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      scalar = lead & 0x07;
    } else {
      return false;  // continuation byte as lead, C0/C1 overlong, or beyond U+10FFFF
    }
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      scalar = (scalar << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000);
    const bool surrogate = scalar >= 0xD800 && scalar <= 0xDFFF;
    if (overlong || surrogate || scalar > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

void EventStream::emit(const Event& event) {
  std::optional<std::string> data = json.dataWithJsonObject(event);
  if (!data || !isValidUtf8(*data)) return;
  data->push_back('\n');
  out.writeLine(*data);
}

void EventStream::end(std::optional<std::string_view> code) {
  if (code) emit({{"type", "error"}, {"error", std::string(*code)}});
  emit({{"type", "end"}});
  process.exit(0);
  std::abort();  // exit does not return; the compiler cannot see it through the interface
}

}  // namespace vornic
