/*
 * Reads and writes 16-bit mono audio, cuts it into pieces and paces its delivery. A recording is
 * loaded whole; a ".raw" name sends the bytes straight to sample conversion, other names go
 * through the WAV chunk walk first. Writing builds the complete file in memory. Both directions
 * assemble numbers byte by byte, so the host's byte order does not matter.
 */
#include "support/recorded_audio.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace vornic::testsupport {

namespace {

// Goes from the highest byte down, shifting the earlier ones up: the bytes 80 3E give 0x3E80,
// which is 16000. Nothing checks the range, so callers must make sure that width bytes are there.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

void putLittleEndian(std::string& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

Samples samplesOf(std::string_view bytes) {
  // The division drops an odd last byte, so five bytes give two samples.
  Samples samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Narrowing to a signed type restores negative samples: FE FF reads as 0xFFFE and becomes -2.
    samples[i] = static_cast<std::int16_t>(littleEndian(bytes, 2 * i, 2));
  }
  return samples;
}

Samples parseWav(std::string_view bytes, const std::string& name) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    throw std::runtime_error(name + " is not a WAV file");
  }
  bool formatSeen = false;
  std::optional<std::string_view> data;
  // Runs only while a whole 8-byte chunk header is left, so stray bytes at the end are ignored. It
  // also guarantees that body does not pass the end, which the subtraction for size relies on.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t body = at + 8;
    // Writers that stream often leave the size of the last chunk too large.
    const std::size_t size =
        std::min<std::size_t>(littleEndian(bytes, at + 4, 4), bytes.size() - body);
    // The fields read below reach up to byte 16 of the body. A shorter chunk is passed over and
    // ends in the error about a missing chunk.
    if (id == "fmt " && size >= 16) {
      const auto tag = littleEndian(bytes, body, 2);
      const auto channels = littleEndian(bytes, body + 2, 2);
      const auto rate = littleEndian(bytes, body + 4, 4);
      const auto bits = littleEndian(bytes, body + 14, 2);
      // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, which plain PCM writers also use.
      if ((tag != 1 && tag != 0xFFFE) || channels != 1 || rate != sampleRate || bits != 16) {
        throw std::runtime_error(name + " is not 16 kHz mono 16-bit PCM (format " +
                                 std::to_string(tag) + ", " + std::to_string(channels) +
                                 " channels, " + std::to_string(rate) + " Hz, " +
                                 std::to_string(bits) + " bits)");
      }
      formatSeen = true;
    } else if (id == "data") {
      data = bytes.substr(body, size);
    }
    // For a 3-byte chunk at 36 the body starts at 44, and 3 bytes plus 1 of padding lead to 48.
    // The padding may carry at past the end, which simply ends the loop.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!formatSeen || !data) throw std::runtime_error(name + " has no fmt or data chunk");
  return samplesOf(*data);
}

}  // namespace

Samples readRecording(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (path.extension() == ".raw") return samplesOf(bytes);
  return parseWav(bytes, path.string());
}

void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string bytes = "RIFF";
  // The size counts everything after itself: "WAVE", the format chunk with its header, and the
  // data chunk with its header. Five samples make 10 data bytes, so it is 4 + 24 + 18 = 46 in a
  // file of 54 bytes.
  putLittleEndian(bytes, 4 + (8 + 16) + (8 + dataBytes), 4);
  bytes += "WAVEfmt ";
  putLittleEndian(bytes, 16, 4);
  putLittleEndian(bytes, 1, 2);  // PCM
  putLittleEndian(bytes, 1, 2);  // mono
  putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
  putLittleEndian(bytes, 2, 2);                                           // bytes per frame
  putLittleEndian(bytes, 16, 2);
  bytes += "data";
  putLittleEndian(bytes, dataBytes, 4);
  for (const std::int16_t sample : samples) {
    putLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out a failed write, such as on a full disk, that the stream's destructor
  // would swallow.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

Samples silence(double seconds) {
  // A fraction of a sample is cut off, not rounded.
  return Samples(static_cast<std::size_t>(seconds * sampleRate), 0);
}

double secondsOf(std::span<const std::int16_t> samples) {
  return static_cast<double>(samples.size()) / sampleRate;
}

std::vector<std::span<const std::int16_t>> inChunks(std::span<const std::int16_t> samples,
                                                    std::size_t frames) {
  std::vector<std::span<const std::int16_t>> chunks;
  // frames must be above zero, or the position would never advance. With 5000 samples and 1600
  // frames the pieces are 1600, 1600, 1600 and 200; no samples give no pieces.
  for (std::size_t at = 0; at < samples.size(); at += frames) {
    chunks.push_back(samples.subspan(at, std::min(frames, samples.size() - at)));
  }
  return chunks;
}

RealTimePace::RealTimePace(double speed) : begin(std::chrono::steady_clock::now()), speed(speed) {}

void RealTimePace::awaitTurn(std::size_t frames) {
  // Uses the count before this piece is added, so the first call returns at once. At speed 10, a
  // second piece after 1600 frames is due at 1600 / 16000 / 10 = 0.01 s. A time already past does
  // not sleep, which lets a late feed catch up.
  const std::chrono::duration<double> played(framesHandedOver / sampleRate / speed);
  std::this_thread::sleep_until(
      begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(played));
  framesHandedOver += frames;
}

}  // namespace vornic::testsupport
