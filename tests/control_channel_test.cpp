#include <gtest/gtest.h>

#include "events/event_stream.h"
#include "fakes/fake_platform.h"
#include "shell/control_channel.h"

namespace vornic {
namespace {

using fakes::FakePlatform;
using fakes::ProcessExited;

TEST(ReadControlLines, OnlyExactStopStopsAndEndOfInputCancels) {
  struct Case {
    std::vector<std::string> lines;
    long stops;
  };
  const Case cases[] = {
      {{}, 0},
      {{"stop"}, 1},
      {{"stop", "stop"}, 2},
      {{"Stop", "STOP", " stop", "stop ", "stop\t", "stopped", "", "st op", "\tstop"}, 0},
      {{"hello", "stop", "again"}, 1},
      {{std::string(100000, 'x') + "stop", "stop"}, 1},
  };
  for (const Case& c : cases) {
    FakePlatform p;
    EventStream events(p.json, p.out, p.process);
    double timeout = 4.0;
    Session session(SessionServices{p.audio, p.speech, p.mainQueue, events, p.err, p.system,
                                    p.process, timeout});
    p.in = fakes::FakeStandardInput(c.lines);
    session.start(p.speech.recognizerToGive);  // a stop before start would end at once

    // At the end of input it posts the cancel, gives the main thread a moment and, as nothing
    // runs the queue here, ends the process itself.
    EXPECT_THROW(readControlLines(p.in, p.mainQueue, session, p.sleeper, p.process), ProcessExited);
    EXPECT_EQ(p.sleeper.sleeps, std::vector<double>{fixed::cancelGrace});

    EXPECT_EQ(p.mainQueue.pendingCount(), static_cast<std::size_t>(c.stops) + 1);
    EXPECT_THROW(p.mainQueue.runReady(), ProcessExited) << "cancel comes last";
    const auto calls = p.log.calls();
    // Each "stop" line is posted (counted above); the session acts on the first alone.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "request.endAudio"), std::min(c.stops, 1L));
    EXPECT_TRUE(p.out.lines().empty()) << "the channel writes nothing";
    EXPECT_EQ(p.process.statuses(), (std::vector<int>{0, 0}));
  }
}

}  // namespace
}  // namespace vornic
