#include "events/event_stream.h"

#include <cstdlib>

#include "text/utf8.h"

namespace vornic {

void EventStream::emit(const Event& event) {
  std::optional<std::string> data = json.dataWithJsonObject(event);
  if (!data || !utf8::isWellFormed(*data)) return;
  data->push_back('\n');
  out.writeLine(*data);
}

void EventStream::end(std::optional<std::string_view> code) {
  if (code) emit({{"type", "error"}, {"error", std::string(*code)}});
  emit({{"type", "end"}});
  process.exit(0);
  // exit is [[noreturn]], but GCC does not trust that of a virtual call and would warn.
  std::abort();
}

}  // namespace vornic
