// The event stream on standard output: one compact JSON object per line.
//
// Three kinds, told by "type": "result" (with "text", the whole running
// transcript), "error" (with "error", a Web Speech error code) and "end". The
// end event is the last line whenever one is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json_writer.h"
#include "platform/process.h"
#include "platform/streams.h"

namespace vornic {

class EventStream {
 public:
  EventStream(JsonWriter& json, StandardOutput& out, ProcessExit& process)
      : json(json), out(out), process(process) {}

  // Any thread. Writes the event as one line; a writer failure or bytes that
  // are not UTF-8 drop the line silently.
  void emit(const Event& event);

  // Writes the error event when a code is given, then the end event, and ends
  // the process with status 0 whatever was written.
  [[noreturn]] void end(std::optional<std::string_view> code);

  // Writes the end event and exits 0: the way out after a final result or
  // when the stop timer fires.
  [[noreturn]] void endWithoutError() { end(std::nullopt); }

  void emitResult(const std::string& text) { emit({{"type", "result"}, {"text", text}}); }

 private:
  JsonWriter& json;
  StandardOutput& out;
  ProcessExit& process;
};

}  // namespace vornic
