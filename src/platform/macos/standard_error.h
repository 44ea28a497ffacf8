// Standard error on macOS: NSFileHandle's handle for it, one unbuffered write per diagnostic line.
// Any thread.
#pragma once

#include "platform/streams.h"

namespace vornic {

class FileHandleStandardError final : public StandardError {
 public:
  // writeData:error:, not writeData:, which raises an Objective-C exception when the host has
  // closed the pipe and would end the helper: a failed line is dropped instead.
  void write(std::string_view bytes) override;
};

}  // namespace vornic
