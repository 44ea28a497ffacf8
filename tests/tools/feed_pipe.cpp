// feed-pipe: plays audio into a FIFO at the pace of a real microphone, for a
// sound server's pipe source. A pipe source with no writer delivers nothing,
// so after the items it keeps the stream flowing with silence.
//
//   feed-pipe [--exit] FIFO [ITEM...]
//
// ITEM is a WAV file (16 kHz, mono, 16-bit PCM) or silence:SECONDS. Without
// --exit it writes silence after the items until it is terminated; with it,
// it exits after the items. When the reader goes away it exits quietly with
// status 0. Status 2: bad usage or item; 1: the FIFO cannot be opened.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t sampleRate = 16000;
constexpr std::size_t chunkFrames = sampleRate / 50;  // 20 ms
constexpr auto chunkPeriod = std::chrono::milliseconds(20);

std::uint32_t readLittleEndian(const std::vector<char>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// The samples of a 16 kHz mono 16-bit PCM WAV file, or nothing (with a
// message) when the file is not one.
std::optional<std::vector<std::int16_t>> readWav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "feed-pipe: cannot read %s\n", path.c_str());
    return std::nullopt;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    std::fprintf(stderr, "feed-pipe: %s is not a WAV file\n", path.c_str());
    return std::nullopt;
  }

  bool formatSeen = false;
  std::optional<std::vector<std::int16_t>> samples;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id(bytes.data() + at, 4);
    const std::size_t declared = readLittleEndian(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    // Writers that stream often leave the size of the last chunk too large.
    const std::size_t size = std::min(declared, bytes.size() - body);
    if (id == "fmt ") {
      if (size < 16) break;
      const auto tag = readLittleEndian(bytes, body, 2);
      const auto channels = readLittleEndian(bytes, body + 2, 2);
      const auto rate = readLittleEndian(bytes, body + 4, 4);
      const auto bits = readLittleEndian(bytes, body + 14, 2);
      // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, which plain PCM writers also use.
      if ((tag != 1 && tag != 0xFFFE) || channels != 1 || rate != sampleRate || bits != 16) {
        std::fprintf(stderr,
                     "feed-pipe: %s is not 16 kHz mono 16-bit PCM (format %u, %u channels, %u "
                     "Hz, %u bits)\n",
                     path.c_str(), tag, channels, rate, bits);
        return std::nullopt;
      }
      formatSeen = true;
    } else if (id == "data") {
      std::vector<std::int16_t> data(size / 2);
      for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::int16_t>(readLittleEndian(bytes, body + 2 * i, 2));
      }
      samples = std::move(data);
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!formatSeen || !samples) {
    std::fprintf(stderr, "feed-pipe: %s has no fmt or data chunk\n", path.c_str());
    return std::nullopt;
  }
  return samples;
}

std::optional<std::vector<std::int16_t>> readItem(const std::string& item) {
  constexpr std::string_view silence = "silence:";
  if (item.rfind(silence, 0) != 0) return readWav(item);
  char* end = nullptr;
  const double seconds = std::strtod(item.c_str() + silence.size(), &end);
  if (end == item.c_str() + silence.size() || *end != '\0' || !(seconds >= 0) || seconds > 86400) {
    std::fprintf(stderr, "feed-pipe: bad item %s\n", item.c_str());
    return std::nullopt;
  }
  return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * sampleRate), 0);
}

// Writes all of it; false when the reader has gone away.
bool writeAll(int fd, const std::int16_t* samples, std::size_t count) {
  const char* bytes = reinterpret_cast<const char*>(samples);
  std::size_t left = count * sizeof(std::int16_t);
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
  if (!arguments.empty() && arguments.front() == "--exit") {
    exitAfterItems = true;
    arguments.erase(arguments.begin());
  }
  if (arguments.empty()) {
    std::fprintf(stderr, "usage: feed-pipe [--exit] FIFO [ITEM...]\n");
    return 2;
  }

  // Read every item first, so that a bad one fails before anything plays.
  std::vector<std::int16_t> audio;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    auto samples = readItem(arguments[i]);
    if (!samples) return 2;
    audio.insert(audio.end(), samples->begin(), samples->end());
  }

  // A vanished reader shows as EPIPE, and ends the feed quietly.
  std::signal(SIGPIPE, SIG_IGN);
  const int fd = open(arguments[0].c_str(), O_WRONLY);
  if (fd < 0) {
    std::fprintf(stderr, "feed-pipe: cannot open %s: %s\n", arguments[0].c_str(),
                 std::strerror(errno));
    return 1;
  }

  // Each chunk goes out at its own deadline on the monotonic clock, so that
  // a late wake-up does not slow the whole feed down.
  const std::vector<std::int16_t> silence(chunkFrames, 0);
  const auto begin = std::chrono::steady_clock::now();
  for (std::uint64_t chunk = 0;; ++chunk) {
    const std::size_t at = chunk * chunkFrames;
    if (at >= audio.size() && exitAfterItems) break;
    std::this_thread::sleep_until(begin + chunk * chunkPeriod);
    const std::int16_t* chunkStart = silence.data();
    std::size_t chunkSize = chunkFrames;
    if (at < audio.size()) {
      chunkStart = audio.data() + at;
      chunkSize = std::min(chunkFrames, audio.size() - at);
    }
    if (!writeAll(fd, chunkStart, chunkSize)) break;
  }
  close(fd);
  return 0;
}
