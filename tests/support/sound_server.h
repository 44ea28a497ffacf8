// A private PulseAudio daemon for tests (scripts/sound-server), and a feeder
// that plays audio into its microphone pipe (feed-pipe), so that tests
// capture known audio without touching the user's own sound server.
#pragma once

#include <sys/types.h>

#include <string>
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
  // The FIFO that the daemon's default source reads.
  std::string micPipe() const { return directory + "/mic"; }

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

// Runs feed-pipe on a FIFO with the given items (WAV or raw files, or
// "silence:SECONDS"); see tests/tools/feed_pipe.cpp.
class PipeFeeder {
 public:
  PipeFeeder(const std::string& fifo, const std::vector<std::string>& items,
             bool exitAfterItems = false);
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
  pid_t pid = -1;
};

}  // namespace vornic::testsupport
