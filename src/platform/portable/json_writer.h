// The JSON writer in the standard library and nlohmann-json alone (headers only). Any thread.
#pragma once

#include "platform/json_writer.h"

namespace vornic {

// nlohmann::json, compact, keys in insertion order, UTF-8 written as is.
class NlohmannJsonWriter final : public JsonWriter {
 public:
  std::optional<std::string> dataWithJsonObject(const Event& event) override;
};

}  // namespace vornic
