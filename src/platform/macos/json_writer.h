// The JSON writer on macOS: NSJSONSerialization with no options, so compact, keys in no fixed
// order. Any thread.
#pragma once

#include "platform/json_writer.h"

namespace vornic {

class FoundationJsonWriter final : public JsonWriter {
 public:
  // None when a key or value is not valid UTF-8 (no NSString holds it) or the writer fails.
  std::optional<std::string> dataWithJsonObject(const Event& event) override;
};

}  // namespace vornic
