#include "platform/portable/json_writer.h"

#include <gtest/gtest.h>

#include <optional>

namespace vornic {
namespace {

TEST(NlohmannJsonWriter, CompactInInsertionOrderWithEscapes) {
  NlohmannJsonWriter json;
  EXPECT_EQ(json.dataWithJsonObject({{"type", "result"}, {"text", "say \"hi\"\\\n"}}),
            "{\"type\":\"result\",\"text\":\"say \\\"hi\\\"\\\\\\n\"}");
  EXPECT_EQ(json.dataWithJsonObject({}), "{}");
}

// The writer refuses such text itself, before the event stream's own check sees it.
TEST(NlohmannJsonWriter, RefusesTextThatIsNotUtf8) {
  NlohmannJsonWriter json;
  EXPECT_EQ(json.dataWithJsonObject({{"text", "bad \xff byte"}}), std::nullopt);
  EXPECT_EQ(json.dataWithJsonObject({{"text", "cut \xe2\x82"}}), std::nullopt);
}

}  // namespace
}  // namespace vornic
