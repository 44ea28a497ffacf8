#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The property list that the build ships with the helper: the file beside it on Linux, the
// __info_plist section inside it on macOS, which holds the list's bytes as they are.
std::string shippedPropertyList() {
  std::string content = contentsOf(VORNIC_INSTALLED_PLIST);
#ifdef VORNIC_PLIST_IN_EXECUTABLE
  const std::size_t start = content.find("<?xml");
  const std::string last = "</plist>\n";
  const std::size_t end = content.find(last, start == std::string::npos ? 0 : start);
  if (start == std::string::npos || end == std::string::npos) return {};
  content = content.substr(start, end + last.size() - start);
#endif
  return content;
}

// The entries of an XML property list whose top level is one dictionary of strings, in order;
// none when the text is anything else: other elements, stray text, an unclosed element.
std::optional<std::vector<std::pair<std::string, std::string>>> stringEntries(
    const std::string& content) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    at = std::min(content.find_first_not_of(" \t\r\n", at), content.size());
  };
  const auto take = [&](const std::string& text) {
    skipBlanks();
    if (content.compare(at, text.size(), text) != 0) return false;
    at += text.size();
    return true;
  };
  const auto element = [&](const std::string& tag) -> std::optional<std::string> {
    if (!take("<" + tag + ">")) return std::nullopt;
    const std::size_t end = content.find("</" + tag + ">", at);
    if (end == std::string::npos) return std::nullopt;
    std::string value = content.substr(at, end - at);
    if (value.find('<') != std::string::npos) return std::nullopt;
    at = end + tag.size() + 3;
    return value;
  };
  if (!take(R"(<?xml version="1.0" encoding="UTF-8"?>)") ||
      !take(
          R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)") ||
      !take(R"(<plist version="1.0">)") || !take("<dict>")) {
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> entries;
  while (!take("</dict>")) {
    const auto key = element("key");
    const auto value = key ? element("string") : std::nullopt;
    if (!value) return std::nullopt;
    entries.emplace_back(*key, *value);
  }
  if (!take("</plist>")) return std::nullopt;
  skipBlanks();
  if (at != content.size()) return std::nullopt;
  return entries;
}

// The texts themselves live in resources/Info.plist alone; what ships must be that file.
TEST(PropertyList, ShippedWithTheBinaryAsWritten) {
  const std::string source = contentsOf(VORNIC_SOURCE_DIR "/resources/Info.plist");
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(shippedPropertyList(), source);
}

// macOS reads the bundle identity and the two usage texts from it, and refuses speech
// recognition to a process whose list lacks them.
TEST(PropertyList, IsOneDictionaryOfTheFourKeysInOrderWithTexts) {
  const auto entries = stringEntries(shippedPropertyList());
  ASSERT_TRUE(entries) << "not an XML property list of one dictionary of strings";
  std::vector<std::string> keys;
  for (const auto& [key, value] : *entries) {
    keys.push_back(key);
    EXPECT_FALSE(value.empty()) << key;
    EXPECT_EQ(value.find_first_of("\t\r\n"), std::string::npos) << key << ": one line";
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"CFBundleIdentifier", "CFBundleName",
                                            "NSSpeechRecognitionUsageDescription",
                                            "NSMicrophoneUsageDescription"}));
  const std::string& identifier = entries->front().second;
  EXPECT_GE(std::count(identifier.begin(), identifier.end(), '.'), 2) << identifier;
  EXPECT_EQ(identifier.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"),
            std::string::npos)
      << "reverse-DNS: " << identifier;
}

TEST(PropertyList, AnythingElseIsNotTakenForOne) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
      "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
  EXPECT_TRUE(stringEntries(head + "<dict><key>a</key><string>b</string></dict></plist>\n"));
  for (const std::string& broken :
       {head + "<dict><key>a</key></dict></plist>",                      // a key without value
        head + "<dict><key>a</key><true/></dict></plist>",               // not a string
        head + "<dict><key>a</key><string>b</string></plist>",           // unclosed dictionary
        head + "<dict></dict></plist> trailing",                         // stray text
        std::string("<plist version=\"1.0\"><dict></dict></plist>")}) {  // no declaration
    EXPECT_FALSE(stringEntries(broken)) << broken;
  }
}

}  // namespace
