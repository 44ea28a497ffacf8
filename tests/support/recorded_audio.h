// Recorded audio for the tests, feed-pipe and the benchmarks: 16 kHz mono signed 16-bit
// samples, the format of Debian's test recordings and of what the Linux engine captures.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vornic::testsupport {

inline constexpr double sampleRate = 16000;  // hertz

using Samples = std::vector<std::int16_t>;

// The samples of a 16 kHz mono 16-bit PCM WAV file, or of a headerless file of such samples
// (little-endian) when its name ends in ".raw". Throws std::runtime_error saying what is wrong
// when the file cannot be read or holds another format.
Samples readRecording(const std::filesystem::path& path);

// Writes the samples as a 16 kHz mono 16-bit PCM WAV file; throws std::runtime_error when it
// cannot.
void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples);

Samples silence(double seconds);
double secondsOf(std::span<const std::int16_t> samples);

// The samples in consecutive pieces of `frames` each, the last one possibly shorter: views into
// `samples`, which must outlive them.
std::vector<std::span<const std::int16_t>> inChunks(std::span<const std::int16_t> samples,
                                                    std::size_t frames);

// Hands audio over at a microphone's pace (or a multiple of it). Each piece is due when the
// audio before it has played, counted from construction (or from begin) on the monotonic clock,
// so a late wake-up does not slow the whole feed down.
class RealTimePace {
 public:
  explicit RealTimePace(double speed = 1.0);
  explicit RealTimePace(std::chrono::steady_clock::time_point begin) : begin(begin), speed(1.0) {}
  // Sleeps until the next piece is due, then counts its frames as handed over.
  void awaitTurn(std::size_t frames);

 private:
  std::chrono::steady_clock::time_point begin;
  double speed;
  std::uint64_t framesHandedOver = 0;
};

}  // namespace vornic::testsupport
