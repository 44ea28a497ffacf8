#include "shell/control_channel.h"

namespace vornic {
namespace {

void postCommand(const std::string& line, MainQueue& mainQueue, Session& session) {
  // Exact: case-sensitive, no trimming; only the terminator is gone.
  if (line == "stop") mainQueue.post([&session] { session.stop(); });
}

}  // namespace

void postWrittenControlLines(StandardInput& in, MainQueue& mainQueue, Session& session) {
  const WrittenLines written = in.readWrittenLines(fixed::maxControlLineLength);
  for (const std::string& line : written.lines) postCommand(line, mainQueue, session);
  if (written.ended) mainQueue.post([&session] { session.cancel(); });
}

void readControlLines(StandardInput& in, MainQueue& mainQueue, Session& session, Sleeper& sleeper,
                      ProcessExit& process) {
  while (true) {
    const std::optional<std::string> line = in.readLine(fixed::maxControlLineLength);
    if (!line) {
      mainQueue.post([&session] { session.cancel(); });
      sleeper.sleepFor(fixed::cancelGrace);
      process.exit(0);  // not reached when the cancel ran: it has ended the process
    }
    postCommand(*line, mainQueue, session);
  }
}

}  // namespace vornic
