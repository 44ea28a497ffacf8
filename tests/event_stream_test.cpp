/*
 * Checks the bytes the event stream hands to standard output and the status it leaves with. The
 * output fake records each line, and the exit fake records the status and then throws, so a test
 * can catch the end and still inspect both. Content tests use the real JSON writer; the failure
 * tests swap in a fake one that can refuse an event or let ill-formed bytes through.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "events/event_stream.h"
#include "fakes/fake_platform.h"
#include "platform/portable/json_writer.h"

namespace vornic {
namespace {

using fakes::FakeProcessExit;
using fakes::FakeStandardOutput;
using fakes::ProcessExited;

// events is built from the three members above it, so it must stay declared last: members are
// initialised in declaration order.
struct EventStreamTest : testing::Test {
  NlohmannJsonWriter json;
  FakeStandardOutput out;
  FakeProcessExit process;
  EventStream events{json, out, process};
};

TEST(EventStreamResult, CarriesTheTextEscapedOnOneLine) {
  // The space after \x07 also ends that escape: a hex escape takes every hex digit that follows,
  // so "\x07del" would start with \x07de.
  for (const std::string& text :
       {std::string("hello world"), std::string(""), std::string("two\nlines"),
        std::string("say \"hi\"\\ now"), std::string("tab\tbell\x07 del\x7f"),
        std::string("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa4")}) {
    NlohmannJsonWriter json;
    FakeStandardOutput out;
    FakeProcessExit process;
    EventStream(json, out, process).emitResult(text);
    const auto lines = out.lines();
    ASSERT_EQ(lines.size(), 1u) << text;
    const std::string& line = lines.front();
    // find gives the first line feed, so finding it at the last position also proves that the one
    // inside "two\nlines" was escaped.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, ending in its line feed: " << line;
    EXPECT_EQ(nlohmann::json::parse(line), (nlohmann::json{{"type", "result"}, {"text", text}}));
  }
}

TEST_F(EventStreamTest, CompactObjectWithNothingAroundIt) {
  events.emit({{"type", "end"}});
  EXPECT_EQ(out.lines(), std::vector<std::string>{"{\"type\":\"end\"}\n"});
}

TEST_F(EventStreamTest, EndWithCodeWritesErrorThenEndAndExitsZero) {
  EXPECT_THROW(events.end("not-allowed"), ProcessExited);
  const auto lines = out.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]),
            (nlohmann::json{{"type", "error"}, {"error", "not-allowed"}}));
  EXPECT_EQ(lines[1], "{\"type\":\"end\"}\n");
  EXPECT_EQ(process.statuses(), std::vector<int>{0});
}

TEST_F(EventStreamTest, EndWithoutCodeWritesOnlyEnd) {
  EXPECT_THROW(events.endWithoutError(), ProcessExited);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"{\"type\":\"end\"}\n"});
  EXPECT_EQ(process.statuses(), std::vector<int>{0});
}

TEST(EventStreamFailures, WriterFailureStillEndsWithStatusZero) {
  fakes::FakeJsonWriter json;
  json.fail = true;
  FakeStandardOutput out;
  FakeProcessExit process;
  EventStream events(json, out, process);
  // Must return normally although the writer gives nothing; only end may leave, and it does so
  // with neither of its lines written.
  events.emitResult("anything");
  EXPECT_THROW(events.end("audio-capture"), ProcessExited);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(process.statuses(), std::vector<int>{0});
}

TEST(EventStreamFailures, InvalidUtf8DropsTheLineSilently) {
  fakes::FakeJsonWriter json;  // unlike the real writer, it passes any bytes through
  FakeStandardOutput out;
  FakeProcessExit process;
  EventStream events(json, out, process);
  events.emitResult("bad \xff byte");
  // The first two bytes of a three-byte sequence; in the next case, 0xC0 can start no sequence at
  // all.
  events.emitResult("cut \xe2\x82");
  events.emitResult("overlong \xc0\xaf");
  EXPECT_TRUE(out.lines().empty());
  // The same writer's well-formed text gets through: the stream's check dropped the others.
  events.emitResult("caf\xc3\xa9");
  EXPECT_EQ(out.lines(),
            std::vector<std::string>{"{\"type\":\"result\",\"text\":\"caf\xc3\xa9\"}\n"});
}

}  // namespace
}  // namespace vornic
