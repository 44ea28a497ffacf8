#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  std::vector<std::pair<std::string, std::string>> entries;
  const std::regex entry(R"(<key>([^<]*)</key>\s*<string>([^<]*)</string>)");
  for (auto it = std::sregex_iterator(content.begin(), content.end(), entry);
       it != std::sregex_iterator(); ++it) {
    entries.emplace_back((*it)[1], (*it)[2]);
  }
  return entries;
}

TEST(PropertyList, BesideTheBinaryWithItsFourKeysInOrder) {
  const auto entries = entriesOf(VORNIC_INSTALLED_PLIST);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "CFBundleIdentifier");
  EXPECT_TRUE(std::regex_match(entries[0].second, std::regex(R"([a-z0-9-]+(\.[a-z0-9-]+){2,})")))
      << "reverse-DNS: " << entries[0].second;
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
  std::ifstream file(VORNIC_INSTALLED_PLIST);
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  std::stringstream rest;
  rest << file.rdbuf();
  EXPECT_NE(rest.str().find(R"(<plist version="1.0">)"), std::string::npos);
}

}  // namespace
