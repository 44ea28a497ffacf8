// vornic-speech: speech to text for a host application.
//   vornic-speech <language-tag>
// Events on standard output, "stop" or end of input on standard input.
#include "platform/linux/backend.h"
#include "shell/entry.h"

int main(int argc, char** argv) {
  // Neither object is ever destroyed: the process leaves through exit calls
  // that do not unwind, while other threads may still be using them.
  auto* backend = new vornic::LinuxBackend();
  auto* shell = new vornic::Shell(backend->platform());
  shell->run({argv, argv + argc});
}
