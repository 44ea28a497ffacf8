#include "shell/control_channel.h"

namespace vornic {

void readControlLines(StandardInput& in, MainQueue& mainQueue, Session& session, Sleeper& sleeper,
                      ProcessExit& process) {
  while (true) {
    const std::optional<std::string> line = in.readLine(fixed::maxControlLineLength);
    if (!line) {
      mainQueue.post([&session] { session.cancel(); });
      sleeper.sleepFor(fixed::cancelGrace);
      process.exit(0);  // not reached when the cancel ran: it has ended the process
    }
    // Exact: case-sensitive, no trimming; only the terminator is gone.
    if (*line == "stop") mainQueue.post([&session] { session.stop(); });
  }
}

}  // namespace vornic
