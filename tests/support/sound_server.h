// A private PulseAudio daemon for tests, and a feeder that plays audio into its
// microphone, so that tests capture known audio without touching the user's own
// sound server. Both are scripts/sound-server's, as for scripts/run and bench/soak.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vornic::testsupport {

class PrivateSoundServer {
 public:
  // Starts the daemon in a fresh temporary directory; throws
  // std::runtime_error when it does not come up.
  PrivateSoundServer();
  // Stops the daemon and removes the directory.
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // The value for PULSE_SERVER, "unix:DIR/native".
  std::string pulseServer() const { return server; }
  // The folder that scripts/sound-server keeps it in.
  const std::string& folder() const { return directory; }

  // Runs pactl against this server with its output discarded; returns its
  // exit status.
  int pactl(const std::vector<std::string>& arguments) const;
  // Kills the daemon abruptly (SIGKILL) and returns once it is gone.
  void kill();
  // Freezes and thaws the daemon, which then accepts connections but never
  // answers.
  void pause();
  void resume();

 private:
  pid_t daemon() const;

  std::string directory;
  std::string server;
};

// Counts the record streams that clients open on the server, from its construction on, through
// the server's own event feed (pactl subscribe): a stream shows up even when it closes at once.
class RecordStreamWatch {
 public:
  // Returns once the feed is seen to run; throws std::runtime_error when it does not.
  explicit RecordStreamWatch(const PrivateSoundServer& server);
  ~RecordStreamWatch();
  RecordStreamWatch(const RecordStreamWatch&) = delete;
  RecordStreamWatch& operator=(const RecordStreamWatch&) = delete;

  // Record streams opened so far. The server reports a new stream to its subscribers before it
  // lets the client record, so one that was opened by a client that has exited is counted.
  int opened();

 private:
  void read(int fd);
  // Makes an event of its own and waits for it to arrive: false when it does not.
  bool caughtUp();

  const PrivateSoundServer& server;
  pid_t pid = -1;
  std::mutex mutex;
  std::condition_variable changed;
  int events = 0;
  int streams = 0;
  int volumeChanges = 0;
  std::thread reader;
};

// Plays items (WAV or raw files, or "silence:SECONDS") into the server's
// microphone, then silence until stopped: "scripts/sound-server feed", which
// runs feed-pipe (tests/tools/feed_pipe.cpp).
class PipeFeeder {
 public:
  PipeFeeder(const PrivateSoundServer& server, const std::vector<std::string>& items,
             bool exitAfterItems = false);
  // The first item's first sample is due at startAt (on the monotonic clock), whatever the
  // feeder's own start-up takes; a benchmark's microphone clock.
  PipeFeeder(const PrivateSoundServer& server, const std::vector<std::string>& items,
             std::chrono::steady_clock::time_point startAt);
  // Stops it if it still runs.
  ~PipeFeeder();
  PipeFeeder(const PipeFeeder&) = delete;
  PipeFeeder& operator=(const PipeFeeder&) = delete;

  // Terminates it and waits for it.
  void stop();
  // Waits for it to exit by itself (with exitAfterItems); returns its exit
  // status, or -1 when a signal ended it.
  int wait();

 private:
  void start(const PrivateSoundServer& server, const std::vector<std::string>& options,
             const std::vector<std::string>& items);

  pid_t pid = -1;
};

}  // namespace vornic::testsupport
