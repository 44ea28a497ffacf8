/*
 * Passes the bytes to writeAll and ignores its result, dropping failures.
 */
#include "platform/posix/standard_error.h"

#include "platform/posix/standard_output.h"

namespace vornic {

void PosixStandardError::write(std::string_view bytes) { writeAll(fd, bytes); }

}  // namespace vornic
