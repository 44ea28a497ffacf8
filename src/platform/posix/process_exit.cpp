/*
 * Flushes stdout by hand before leaving, because _exit skips stdio's buffers.
 */
#include "platform/posix/process_exit.h"

#include <unistd.h>

#include <cstdio>

namespace vornic {

void PosixProcessExit::exit(int status) {
  std::fflush(stdout);
  ::_exit(status);
}

}  // namespace vornic
