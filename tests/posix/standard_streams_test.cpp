#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/posix/standard_descriptors.h"
#include "platform/posix/standard_input.h"
#include "platform/posix/standard_output.h"

namespace vornic {
namespace {

using namespace std::chrono_literals;

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

std::vector<std::optional<std::string>> readAllLines(const std::string& input,
                                                     std::size_t maxLength) {
  Pipe pipe;
  std::thread writer([&] {
    writeAll(pipe.write, input);
    pipe.closeWrite();
  });
  PosixStandardInput in(pipe.read);
  std::vector<std::optional<std::string>> lines;
  while (true) {
    lines.push_back(in.readLine(maxLength));
    if (!lines.back()) break;
  }
  writer.join();
  return lines;
}

TEST(PosixStandardInput, SplitsLinesAndRemovesTerminators) {
  using Lines = std::vector<std::optional<std::string>>;
  const std::optional<std::string> end;
  struct Case {
    std::string input;
    Lines lines;
  };
  const Case cases[] = {
      {"", {end}},
      {"stop\n", {"stop", end}},
      {"stop\r\n", {"stop", end}},
      {"stop", {"stop", end}},  // last line without terminator
      {"\n\nstop\n", {"", "", "stop", end}},
      {"stop\r", {"stop\r", end}},  // a lone carriage return is no terminator
      {"a\r\rb\r\n", {"a\r\rb", end}},
      {"stop\r\nstop\n", {"stop", "stop", end}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAllLines(c.input, 64), c.lines) << c.input;
}

TEST(PosixStandardInput, OverlongLinesAreCutAsTheyAreReadAndNeverEqualACommand) {
  // Several megabytes in one line: what is kept stays bounded.
  const std::string huge(8 << 20, 's');
  const auto lines = readAllLines(huge + "\nstop\n" + "stopstop\r\n" + "stop" + "\r\n", 4);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(5, 's'));
  EXPECT_EQ(lines[1], "stop");
  EXPECT_EQ(lines[2], "stops");
  EXPECT_EQ(lines[3], "stop") << "a terminator right at the limit is still removed";
  EXPECT_EQ(lines[4], std::nullopt);
}

// The first look at start-up: what the host wrote before the helper ran, taken without waiting
// (the pipe is blocking and its writer still open); the line under way is finished by readLine.
TEST(PosixStandardInput, WrittenLinesAreTakenWithoutWaitingAndTheRestIsLeftToReadLine) {
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    Pipe pipe;
    if (nonBlocking) ::fcntl(pipe.read, F_SETFL, O_NONBLOCK);
    PosixStandardInput in(pipe.read);
    EXPECT_EQ(in.readWrittenLines(64).lines, std::vector<std::string>{}) << "nothing written";
    writeAll(pipe.write, "hello\r\nstop\nst");
    WrittenLines written = in.readWrittenLines(64);
    EXPECT_EQ(written.lines, (std::vector<std::string>{"hello", "stop"}));
    EXPECT_FALSE(written.ended);
    EXPECT_EQ(in.readWrittenLines(64).lines, std::vector<std::string>{});
    writeAll(pipe.write, "op\nlast");
    pipe.closeWrite();
    EXPECT_EQ(in.readLine(64), "stop");
    EXPECT_EQ(in.readLine(64), "last");
    EXPECT_EQ(in.readLine(64), std::nullopt);
  }
  // Written and ended before the look: all of it, and the end.
  Pipe pipe;
  writeAll(pipe.write, "stop\nstop");
  pipe.closeWrite();
  PosixStandardInput in(pipe.read);
  const WrittenLines written = in.readWrittenLines(64);
  EXPECT_EQ(written.lines, (std::vector<std::string>{"stop", "stop"}));
  EXPECT_TRUE(written.ended);
  EXPECT_EQ(in.readLine(64), std::nullopt);
}

// A host that floods its input before the start: one look takes one read's worth, no more.
TEST(PosixStandardInput, AFloodWrittenBeforeTheStartIsTakenInOneBoundedLook) {
  Pipe pipe;
  ::fcntl(pipe.write, F_SETFL, O_NONBLOCK);
  std::string flood;
  for (int i = 0; i < 8192; ++i) flood += "y\n";
  std::size_t put = 0;
  while (put < flood.size()) {
    const ssize_t n = ::write(pipe.write, flood.data() + put, flood.size() - put);
    if (n <= 0) break;
    put += static_cast<std::size_t>(n);
  }
  ASSERT_GT(put, 8192u);
  PosixStandardInput in(pipe.read);
  const WrittenLines written = in.readWrittenLines(64);
  EXPECT_GT(written.lines.size(), 0u);
  EXPECT_LE(written.lines.size() * 2, 2 * 4096u) << "about a buffer's worth of the 16 KiB";
  EXPECT_FALSE(written.ended);
}

TEST(PosixStandardOutput, LinesFromTwoThreadsNeverInterleave) {
  Pipe pipe;
  PosixStandardOutput out(pipe.write);
  // Lines larger than a pipe's buffer force short writes.
  const std::string a = std::string(200000, 'a') + "\n";
  const std::string b = std::string(150000, 'b') + "\n";
  std::string received;
  std::thread reader([&] {
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(pipe.read, chunk, sizeof chunk)) > 0) received.append(chunk, got);
  });
  std::thread first([&] {
    for (int i = 0; i < 20; ++i) out.writeLine(a);
  });
  std::thread second([&] {
    for (int i = 0; i < 20; ++i) out.writeLine(b);
  });
  first.join();
  second.join();
  pipe.closeWrite();
  reader.join();
  std::size_t as = 0, bs = 0, at = 0;
  while (at < received.size()) {
    const std::size_t stop = received.find('\n', at);
    ASSERT_NE(stop, std::string::npos);
    const std::string line = received.substr(at, stop + 1 - at);
    if (line == a) {
      ++as;
    } else if (line == b) {
      ++bs;
    } else {
      FAIL() << "a torn line of " << line.size() << " bytes";
    }
    at = stop + 1;
  }
  EXPECT_EQ(as, 20u);
  EXPECT_EQ(bs, 20u);
}

// A host may hand us a non-blocking pipe or socket (Node gives its children sockets). A full one
// is waited on: every line arrives, in order, however slowly the host reads.
TEST(PosixStandardOutput, AFullNonBlockingOutputIsWaitedOnNotGivenUpOn) {
  struct Kind {
    const char* name;
    bool socket;
  };
  for (const Kind kind : {Kind{"pipe", false}, Kind{"socket", true}}) {
    int fds[2];
    ASSERT_EQ(kind.socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : ::pipe(fds), 0);
    const int readEnd = fds[0], writeEnd = fds[1];
    ASSERT_EQ(::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK), 0);
    std::string expected;
    for (int i = 0; i < 400; ++i) {
      expected += "{\"type\":\"result\",\"text\":\"" + std::string(1000, 'a' + i % 26) + "\"}\n";
    }
    std::string received;
    std::thread reader([&] {
      char chunk[512];
      ssize_t got;
      // Slower than the writer, so the buffer fills again and again.
      while ((got = ::read(readEnd, chunk, sizeof chunk)) > 0) {
        received.append(chunk, static_cast<std::size_t>(got));
        if (received.size() % 32768 < sizeof chunk) std::this_thread::sleep_for(1ms);
      }
    });
    {
      PosixStandardOutput out(writeEnd);
      for (std::size_t at = 0; at < expected.size();) {
        const std::size_t next = expected.find('\n', at) + 1;
        out.writeLine(std::string_view(expected).substr(at, next - at));
        at = next;
      }
    }
    ::close(writeEnd);
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(received.size(), expected.size()) << kind.name;
    EXPECT_TRUE(received == expected) << kind.name << ": lines lost or torn";
  }
}

TEST(PosixStandardOutput, AClosedReaderDropsTheLineInsteadOfKillingTheProcess) {
  std::signal(SIGPIPE, SIG_IGN);  // as the backend sets up
  Pipe pipe;
  pipe.closeRead();
  PosixStandardOutput out(pipe.write);
  out.writeLine("{\"type\":\"end\"}\n");  // dropped
  EXPECT_FALSE(writeAll(pipe.write, "x")) << "the failure is seen, not retried forever";
}

// In a child of GoogleTest's death-test runner, since it closes this process's own streams.
TEST(OpenClosedStandardStreamsDeathTest, AClosedInputReadsAsItsEndAndLaterFilesGetOtherNumbers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::close(0);
        ::close(1);
        openClosedStandardStreams();
        const int later = ::open("/dev/null", O_RDONLY);
        char byte;
        const bool inputAtEnd = ::read(0, &byte, 1) == 0;
        const bool outputWritable = ::write(1, "x", 1) == 1;
        ::_exit(inputAtEnd && outputWritable && later > 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vornic
