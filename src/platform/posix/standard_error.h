// Standard error on POSIX: each diagnostic line in one unbuffered write.
#pragma once

#include "platform/streams.h"

namespace vornic {

class PosixStandardError final : public StandardError {
 public:
  explicit PosixStandardError(int fd = 2) : fd(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd;
};

}  // namespace vornic
