// vornic-speech: speech to text for a host application.
//   vornic-speech <language-tag>
// Events on standard output, "stop" or end of input on standard input.
#include <cstdlib>

#include "platform/backend.h"
#include "shell/entry.h"

namespace {
vornic::Helper* helper = nullptr;
}  // namespace

int main(int argc, char** argv) {
  // Neither the platform nor the helper is ever destroyed: the process leaves through exit calls
  // that do not unwind, while other threads may still be using them.
  vornic::Platform& platform = vornic::composePlatform();
  helper = new vornic::Helper(platform);
  // The helper itself leaves only through _exit, so an exit call comes from a library giving up,
  // such as the recogniser on a corrupt model.
  std::atexit([] { helper->endForLibraryExit(); });
  helper->run({argv, argv + argc});
}
