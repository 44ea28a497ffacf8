#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// The property list that the build ships with the helper: the file beside it on Linux, the
// __info_plist section inside it on macOS, which holds the list's bytes as they are.
std::string shippedPropertyList() {
  std::ifstream file(VORNIC_INSTALLED_PLIST, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::string content = text.str();
#ifdef VORNIC_PLIST_IN_EXECUTABLE
  const std::size_t start = content.find("<?xml");
  const std::string last = "</plist>\n";
  const std::size_t end = content.find(last, start == std::string::npos ? 0 : start);
  if (start == std::string::npos || end == std::string::npos) return {};
  content = content.substr(start, end + last.size() - start);
#endif
  return content;
}

std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& content) {
  // Each <key> followed, past white space only, by its <string>.
  std::vector<std::pair<std::string, std::string>> entries;
  const auto element = [&](const std::string& tag, std::size_t& at) -> std::optional<std::string> {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    if (content.compare(at, open.size(), open) != 0) return std::nullopt;
    const std::size_t end = content.find(close, at + open.size());
    if (end == std::string::npos) return std::nullopt;
    std::string value = content.substr(at + open.size(), end - at - open.size());
    at = end + close.size();
    return value;
  };
  for (std::size_t at = content.find("<key>"); at != std::string::npos;
       at = content.find("<key>", at)) {
    const auto key = element("key", at);
    at = content.find_first_not_of(" \t\r\n", at);
    const auto value = at == std::string::npos ? std::nullopt : element("string", at);
    if (!key || !value) break;
    entries.emplace_back(*key, *value);
  }
  return entries;
}

TEST(PropertyList, ShippedWithTheBinaryWithItsFourKeysInOrder) {
  const auto entries = entriesOf(shippedPropertyList());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "CFBundleIdentifier");
  const std::string& identifier = entries[0].second;
  EXPECT_GE(std::count(identifier.begin(), identifier.end(), '.'), 2) << identifier;
  EXPECT_EQ(identifier.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"),
            std::string::npos)
      << "reverse-DNS: " << identifier;
  const std::vector<std::pair<std::string, std::string>> rest{
      {"CFBundleName", "Vornic"},
      {"NSSpeechRecognitionUsageDescription",
       "Vornic turns what you say into text for dictation and voice calls with your bots."},
      {"NSMicrophoneUsageDescription",
       "Vornic uses the microphone for dictation and voice calls with your bots."},
  };
  EXPECT_EQ(std::vector(entries.begin() + 1, entries.end()), rest);
}

TEST(PropertyList, IsAnXmlPropertyListVersionOne) {
  std::stringstream file(shippedPropertyList());
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  std::stringstream rest;
  rest << file.rdbuf();
  EXPECT_NE(rest.str().find(R"(<plist version="1.0">)"), std::string::npos);
}

}  // namespace
