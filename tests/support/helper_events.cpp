/*
 * Parses the helper's lines as JSON and classifies them as result, error or end events. The
 * single-line readers answer none or false for text that is not a JSON object. The grammar check
 * walks a whole run, looking one line back and one ahead, and stops at the first violation.
 */
#include "support/helper_events.h"

#include <nlohmann/json.hpp>
#include <set>

namespace vornic::testsupport {

namespace {
std::optional<nlohmann::json> parseObject(const std::string& line) {
  // The false turns exceptions off: malformed text comes back as a discarded value, which the next
  // line maps to none along with arrays, numbers and other non-objects.
  nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::string> resultText(const std::string& line) {
  const auto event = parseObject(line);
  if (!event || event->value("type", "") != "result" || !(*event)["text"].is_string()) {
    return std::nullopt;
  }
  return (*event)["text"].get<std::string>();
}

bool isEndLine(const std::string& line) {
  const auto event = parseObject(line);
  // The size check makes an end event with an additional key not count as an end.
  return event && event->size() == 1 && event->value("type", "") == "end";
}

std::optional<std::string> errorCode(const std::string& line) {
  const auto event = parseObject(line);
  if (!event || event->value("type", "") != "error" || !(*event)["error"].is_string()) {
    return std::nullopt;
  }
  return (*event)["error"].get<std::string>();
}

std::string eventGrammarViolation(const std::vector<std::string>& lines) {
  static const std::set<std::string> codes{"language-not-supported",
                                           "service-not-allowed",
                                           "not-allowed",
                                           "audio-capture",
                                           "no-speech",
                                           "aborted",
                                           "network"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + " [" + lines[i] + "]: ";
    // Looks back rather than ahead, so the line reported is the surplus one, not the end event
    // before it.
    if (i > 0 && isEndLine(lines[i - 1])) return where + "a line after the end event";
    const auto event = parseObject(lines[i]);
    if (!event) return where + "not a JSON object";
    for (const auto& [key, value] : event->items()) {
      // Checked before the type is looked at, so the text reads below cannot meet a value of
      // another kind.
      if (!value.is_string()) return where + "a value that is not text";
    }
    const std::string type = event->value("type", "");
    std::set<std::string> keys;
    for (const auto& [key, value] : event->items()) keys.insert(key);
    if (type == "result") {
      if (keys != std::set<std::string>{"type", "text"}) return where + "result keys";
    } else if (type == "error") {
      if (keys != std::set<std::string>{"type", "error"}) return where + "error keys";
      if (!codes.contains((*event)["error"].get<std::string>())) return where + "unknown code";
      // An error on the last line fails here as well, since there is no next line to hold the end
      // event.
      if (i + 1 >= lines.size() || !isEndLine(lines[i + 1])) return where + "error without end";
    } else if (type == "end") {
      if (keys != std::set<std::string>{"type"}) return where + "end keys";
    } else {
      return where + "unknown type";
    }
  }
  // Reached also with no lines at all, or with results that no end event follows; neither counts
  // as a violation.
  return {};
}

}  // namespace vornic::testsupport
