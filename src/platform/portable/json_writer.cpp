/*
 * Copies the event's pairs into an ordered JSON object and serialises it, turning a failed dump
 * into an empty optional instead of an exception.
 */
#include "platform/portable/json_writer.h"

#include <nlohmann/json.hpp>

namespace vornic {

std::optional<std::string> NlohmannJsonWriter::dataWithJsonObject(const Event& event) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event) object[key] = value;
  try {
    return object.dump();  // strict: invalid UTF-8 throws
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace vornic
