// feed-pipe: plays audio into a FIFO at the pace of a real microphone, for a
// sound server's pipe source. A pipe source with no writer delivers nothing,
// so after the items it keeps the stream flowing with silence.
//
//   feed-pipe [--exit] [--start-at=NANOSECONDS] FIFO [ITEM...]
//
// ITEM is a WAV file (16 kHz, mono, 16-bit PCM), a raw file of such samples
// (name ending in .raw) or silence:SECONDS. Without --exit it writes silence
// after the items until it is terminated; with it, it exits after the items.
// --start-at: the first sample is due at that time of the monotonic clock
// (std::chrono::steady_clock, shared by all processes), not when feed-pipe
// gets there, so a caller knows the microphone's clock whatever the start-up
// took.
// When the reader goes away it exits quietly with status 0. Status 2: bad
// usage or item; 1: the FIFO cannot be opened.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/recorded_audio.h"

namespace {

using vornic::testsupport::Samples;

constexpr auto chunkFrames =
    static_cast<std::size_t>(vornic::testsupport::sampleRate / 50);  // 20 ms

Samples readItem(const std::string& item) {
  constexpr std::string_view prefix = "silence:";
  if (item.rfind(prefix, 0) != 0) return vornic::testsupport::readRecording(item);
  char* end = nullptr;
  const double seconds = std::strtod(item.c_str() + prefix.size(), &end);
  if (end == item.c_str() + prefix.size() || *end != '\0' || !(seconds >= 0) || seconds > 86400) {
    throw std::invalid_argument("bad item " + item);
  }
  return vornic::testsupport::silence(seconds);
}

// Writes all of it; false when the reader has gone away.
bool writeAll(int fd, std::span<const std::int16_t> samples) {
  const char* bytes = reinterpret_cast<const char*>(samples.data());
  std::size_t left = samples.size_bytes();
  while (left > 0) {
    const ssize_t written = write(fd, bytes, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) return false;
      std::perror("feed-pipe: write");
      std::exit(1);
    }
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool exitAfterItems = false;
  std::optional<std::chrono::steady_clock::time_point> startAt;
  constexpr std::string_view startOption = "--start-at=";
  bool usable = true;
  while (usable && !arguments.empty() && arguments.front().rfind("--", 0) == 0) {
    const std::string option = arguments.front();
    arguments.erase(arguments.begin());
    if (option == "--exit") {
      exitAfterItems = true;
    } else if (option.rfind(startOption, 0) == 0) {
      char* end = nullptr;
      const long long nanoseconds = std::strtoll(option.c_str() + startOption.size(), &end, 10);
      usable = end != option.c_str() + startOption.size() && *end == '\0';
      startAt = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
    } else {
      usable = false;
    }
  }
  if (!usable || arguments.empty()) {
    std::fprintf(stderr, "usage: feed-pipe [--exit] [--start-at=NANOSECONDS] FIFO [ITEM...]\n");
    return 2;
  }

  // Read every item first, so that a bad one fails before anything plays.
  Samples audio;
  try {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const Samples samples = readItem(arguments[i]);
      audio.insert(audio.end(), samples.begin(), samples.end());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "feed-pipe: %s\n", error.what());
    return 2;
  }

  // A vanished reader shows as EPIPE, and ends the feed quietly.
  std::signal(SIGPIPE, SIG_IGN);
  const int fd = open(arguments[0].c_str(), O_WRONLY);
  if (fd < 0) {
    std::fprintf(stderr, "feed-pipe: cannot open %s: %s\n", arguments[0].c_str(),
                 std::strerror(errno));
    return 1;
  }

  // Silence follows the items, so that the source keeps delivering.
  const auto chunks = vornic::testsupport::inChunks(audio, chunkFrames);
  const Samples silence(chunkFrames, 0);
  vornic::testsupport::RealTimePace pace =
      startAt ? vornic::testsupport::RealTimePace(*startAt) : vornic::testsupport::RealTimePace();
  for (std::size_t i = 0; i < chunks.size() || !exitAfterItems; ++i) {
    const auto chunk = i < chunks.size() ? chunks[i] : std::span<const std::int16_t>(silence);
    pace.awaitTurn(chunk.size());
    if (!writeAll(fd, chunk)) break;
  }
  close(fd);
  return 0;
}
