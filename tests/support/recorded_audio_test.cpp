// The recorded-audio support that feed-pipe, the backend tests and the benchmarks read their
// audio and transcripts with.
#include "support/recorded_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/speech_data.h"
#include "support/temporary_folder.h"

namespace vornic::testsupport {
namespace {

namespace fs = std::filesystem;

// The test files are put together from these bytes and not by writeWav, so a mistake shared by
// writer and reader would still show.
std::string littleEndian(std::uint32_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return bytes;
}

// A RIFF chunk, padded to an even size; `declared` overrides the size in its header.
std::string chunk(const std::string& id, const std::string& body,
                  std::optional<std::uint32_t> declared = std::nullopt) {
  // With a declared size the header disagrees with the body on purpose, and no padding follows:
  // chunk("data", ten bytes, 0xffffffff) is still 18 bytes long.
  std::string bytes = id + littleEndian(declared.value_or(body.size()), 4) + body;
  if (body.size() % 2 == 1 && !declared) bytes.push_back('\0');
  return bytes;
}

std::string format(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate,
                   std::uint32_t bits) {
  // For mono 16-bit audio this is 1 * 16 / 8 = 2 bytes a frame, and the body comes to the 16 bytes
  // that the reader requires.
  const std::uint32_t frameBytes = channels * bits / 8;
  return chunk("fmt ", littleEndian(tag, 2) + littleEndian(channels, 2) + littleEndian(rate, 4) +
                           littleEndian(rate * frameBytes, 4) + littleEndian(frameBytes, 2) +
                           littleEndian(bits, 2));
}

std::string riff(const std::string& chunks) {
  // The 4 stands for "WAVE", which the size includes, unlike "RIFF" and the size field itself.
  return "RIFF" + littleEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// Negative values and both limits of the type would expose lost signs, and 300 (2C 01) would
// expose swapped bytes.
const Samples samples{1, -2, 300, -32768, 32767};
// Must stay below samples, since globals in one source file are initialised from top to bottom.
const std::string sampleBytes = [] {
  std::string bytes;
  for (const std::int16_t sample : samples)
    bytes += littleEndian(static_cast<std::uint16_t>(sample), 2);
  return bytes;
}();
const std::string pcm = format(1, 1, 16000, 16);

class RecordedAudio : public testing::Test {
 protected:
  fs::path file(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a test opens it. Opening again under the same name replaces the earlier content.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  }

  const TemporaryFolder folder{"vornic-audio"};
};

// Shows only that writer and reader agree; the cases below check the reader against bytes laid out
// by hand.
TEST_F(RecordedAudio, WhatItWritesReadsBackAlike) {
  writeWav(folder / "written.wav", samples);
  EXPECT_EQ(readRecording(folder / "written.wav"), samples);
}

TEST_F(RecordedAudio, ReadsTheSamplesOfWavFilesAsWritersLeaveThem) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The "LIST" body of three bytes gets one of padding, and a reader that forgot it would look for
  // the next id one byte early. The size 0xffffffff must be cut to the ten bytes that are really
  // there.
  const Case cases[] = {
      {"plain", riff(pcm + chunk("data", sampleBytes))},
      {"an odd-sized chunk before the data",
       riff(pcm + chunk("LIST", "abc") + chunk("data", sampleBytes))},
      {"the data's size left too large by a streaming writer",
       riff(pcm + chunk("data", sampleBytes, 0xffffffff))},
      {"WAVE_FORMAT_EXTENSIBLE", riff(format(0xfffe, 1, 16000, 16) + chunk("data", sampleBytes))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readRecording(file("case.wav", c.bytes)), samples) << c.name;
  }
}

TEST_F(RecordedAudio, ReadsARawFileAsBareSamples) {
  // The ".raw" ending alone selects this route; the same bytes under a ".wav" name would be
  // refused for want of a RIFF header.
  EXPECT_EQ(readRecording(file("bare.raw", sampleBytes)), samples);
}

TEST_F(RecordedAudio, SaysWhatIsWrongWithAFileItCannotRead) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no such file
    std::string message;
  };
  // The format cases each change one property of an accepted file, and the expected text is the
  // part of the message that names it. A missing data chunk and a missing format chunk share one
  // message.
  const Case cases[] = {
      {"missing", std::nullopt, "cannot read"},
      {"not RIFF", "RIFX" + riff(pcm + chunk("data", sampleBytes)).substr(4), "not a WAV file"},
      {"stereo", riff(format(1, 2, 16000, 16) + chunk("data", sampleBytes)), "2 channels"},
      {"44.1 kHz", riff(format(1, 1, 44100, 16) + chunk("data", sampleBytes)), "44100 Hz"},
      {"8-bit", riff(format(1, 1, 16000, 8) + chunk("data", sampleBytes)), "8 bits"},
      {"floating point", riff(format(3, 1, 16000, 16) + chunk("data", sampleBytes)), "format 3"},
      {"no data", riff(pcm), "no fmt or data chunk"},
      {"no format", riff(chunk("data", sampleBytes)), "no fmt or data chunk"},
  };
  for (const Case& c : cases) {
    const fs::path path = c.bytes ? file("case.wav", *c.bytes) : folder / "missing.wav";
    try {
      readRecording(path);
      // Records the failure without leaving the test, so the remaining cases still run. Another
      // type of exception is not caught here and fails the test.
      ADD_FAILURE() << c.name << ": read";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.name << ": " << error.what();
    }
    // For the missing file there is nothing to remove, which std::filesystem::remove reports by
    // returning false, not by throwing.
    fs::remove(path);
  }
}

TEST(RealTimePace, ChunksCoverTheAudioAndNoneIsDueBeforeTheAudioAheadOfItHasPlayed) {
  const Samples audio(5000, 7);
  const auto chunks = inChunks(audio, 1600);  // 0.1 s each
  // 5000 samples are three pieces of 1600 and one of 200.
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks.back().size(), 200u);
  // Comparing addresses, not values, shows that the pieces are views into audio itself and reach
  // exactly to its end.
  EXPECT_EQ(chunks.back().data() + chunks.back().size(), audio.data() + audio.size());

  // Taken before the pace is constructed, so its own beginning is no earlier and the lower bounds
  // below hold.
  const auto start = std::chrono::steady_clock::now();
  RealTimePace pace(10);  // 10 ms a chunk
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    pace.awaitTurn(chunks[i].size());
    // Chunk 0 is due at once and chunk 3 after 30 ms. Only lateness is allowed for, since a busy
    // machine may wake the thread at any time after the due moment.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10 * i))
        << "chunk " << i;
  }
}

}  // namespace
}  // namespace vornic::testsupport
