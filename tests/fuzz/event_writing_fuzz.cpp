// Event writing on any text: each line is one JSON object of strings carrying the text, or no
// line at all when the text is not UTF-8.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "events/event_stream.h"
#include "platform/portable/json_writer.h"
#include "text/utf8.h"

namespace {

class CapturedOutput final : public vornic::StandardOutput {
 public:
  void setLineBuffered() override {}
  void writeLine(std::string_view lineWithFeed) override { lines.emplace_back(lineWithFeed); }
  std::vector<std::string> lines;
};

// Turns a process exit during emitResult into an abort, so an input whose writing would end the
// process counts as a failure.
class NoExit final : public vornic::ProcessExit {
 public:
  [[noreturn]] void exit(int) override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vornic::NlohmannJsonWriter json;
  CapturedOutput out;
  NoExit process;
  vornic::EventStream(json, out, process).emitResult(text);

  if (!vornic::utf8::isWellFormed(text)) {
    if (!out.lines.empty()) std::abort();
    return 0;
  }
  if (out.lines.size() != 1) std::abort();
  const std::string& line = out.lines.front();
  // The first line feed must also be the last byte, so one inside the text has to arrive escaped
  // and cannot split the event in two.
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) std::abort();
  // Malformed JSON makes parse throw, and nothing here catches it, so that stops the run as an
  // abort does.
  const auto event = nlohmann::json::parse(line.substr(0, line.size() - 1));
  // Two members here and the two lookups by name below leave room for type and text alone.
  if (!event.is_object() || event.size() != 2) std::abort();
  for (const auto& [key, value] : event.items()) {
    if (!value.is_string()) std::abort();
  }
  if (event.at("type") != "result" || event.at("text") != text) std::abort();
  return 0;
}
