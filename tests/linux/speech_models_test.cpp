#include "platform/linux/speech_models.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/speech_data.h"
#include "support/temporary_folder.h"

namespace vornic {
namespace {

namespace fs = std::filesystem;
using testsupport::makeBrokenModel;

class ModelFolder : public testing::Test {
 protected:
  // Any file of a model; as a dictionary, one with a word.
  void touch(const fs::path& relative) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x X\n";
  }

  const testsupport::TemporaryFolder folder{"vornic-models"};
  const fs::path root = folder.path();
};

struct DiscoveryCase {
  std::string name;
  std::vector<std::string> files;  // under the root
  // Relative to the root; absent when the folder is no model.
  std::optional<std::vector<std::string>> expected;  // acoustic, language, dictionary
};

void PrintTo(const DiscoveryCase& discoveryCase, std::ostream* out) { *out << discoveryCase.name; }

class Discovery : public ModelFolder, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(Discovery, ChoosesTheModelFiles) {
  for (const std::string& file : GetParam().files) touch(file);
  std::vector<SpeechModel> models = findSpeechModels(root);
  if (!GetParam().expected) {
    EXPECT_TRUE(models.empty());
    return;
  }
  ASSERT_EQ(models.size(), 1u);
  const std::vector<std::string>& expected = *GetParam().expected;
  EXPECT_EQ(models[0].identifier, "xx-yy");
  EXPECT_EQ(models[0].acousticModel, root / expected[0]);
  EXPECT_EQ(models[0].languageModel, root / expected[1]);
  EXPECT_EQ(models[0].dictionary, root / expected[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Discovery,
    testing::Values(
        DiscoveryCase{"Complete",
                      {"xx-yy/xx-yy/mdef", "xx-yy/xx-yy.lm.bin", "xx-yy/xx-yy.dict"},
                      {{"xx-yy/xx-yy", "xx-yy/xx-yy.lm.bin", "xx-yy/xx-yy.dict"}}},
        DiscoveryCase{"MissingLanguageModel", {"xx-yy/xx-yy/mdef", "xx-yy/xx-yy.dict"}, {}},
        DiscoveryCase{"MissingDictionary", {"xx-yy/xx-yy/mdef", "xx-yy/xx-yy.lm"}, {}},
        DiscoveryCase{"MissingAcousticModel",
                      {"xx-yy/xx-yy/means", "xx-yy/xx-yy.lm", "xx-yy/xx-yy.dict"},
                      {}},
        DiscoveryCase{"PhoneModelAlone",
                      {"xx-yy/xx-yy/mdef", "xx-yy/xx-yy-phone.lm.bin", "xx-yy/xx-yy.dict"},
                      {}},
        DiscoveryCase{
            "PhoneModelSkipped",
            {"xx-yy/xx-yy/mdef", "xx-yy/aa-phone.lm.bin", "xx-yy/words.lm", "xx-yy/xx-yy.dict"},
            {{"xx-yy/xx-yy", "xx-yy/words.lm", "xx-yy/xx-yy.dict"}}},
        DiscoveryCase{"LanguageModelByPreference",
                      {"xx-yy/xx-yy/mdef", "xx-yy/xx-yy.lm", "xx-yy/xx-yy.lm.DMP",
                       "xx-yy/xx-yy.lm.bin", "xx-yy/xx-yy.dict"},
                      {{"xx-yy/xx-yy", "xx-yy/xx-yy.lm.bin", "xx-yy/xx-yy.dict"}}},
        DiscoveryCase{"OwnNamesBeforeOthers",
                      {"xx-yy/aa/mdef", "xx-yy/xx-yy/mdef", "xx-yy/aa.lm.bin", "xx-yy/xx-yy.lm",
                       "xx-yy/aa.dict", "xx-yy/xx-yy.dict"},
                      {{"xx-yy/xx-yy", "xx-yy/xx-yy.lm", "xx-yy/xx-yy.dict"}}},
        DiscoveryCase{"OthersInNameOrder",
                      {"xx-yy/b/mdef", "xx-yy/a/mdef", "xx-yy/b.lm.DMP", "xx-yy/c.lm.bin",
                       "xx-yy/b.lm.bin", "xx-yy/b.dic", "xx-yy/c.dict", "xx-yy/d.dict"},
                      {{"xx-yy/a", "xx-yy/b.lm.bin", "xx-yy/c.dict"}}}),
    [](const testing::TestParamInfo<DiscoveryCase>& info) { return info.param.name; });

TEST_F(ModelFolder, ListsLocalesInNameOrderAndSkipsOthers) {
  for (std::string name : {"zz", "en-us", "de-de", ".hidden"}) {
    touch(name + "/" + name + "/mdef");
    touch(name + "/" + name + ".lm.bin");
    touch(name + "/" + name + ".dict");
  }
  touch("stray.lm.bin");
  touch("broken/broken.dict");
  std::vector<std::string> identifiers;
  for (const SpeechModel& model : findSpeechModels(root)) identifiers.push_back(model.identifier);
  EXPECT_EQ(identifiers, (std::vector<std::string>{"de-de", "en-us", "zz"}));
  EXPECT_TRUE(findSpeechModels(root / "missing").empty());
  EXPECT_TRUE(findSpeechModels(root / "stray.lm.bin").empty());
}

// Results carry the dictionary's words as they are: one in a legacy 8-bit encoding could give no
// result that an event may hold. Well-formed UTF-8 beyond ASCII is fine.
TEST_F(ModelFolder, SkipsAModelWhoseDictionaryIsNotUtf8) {
  const std::vector<std::pair<std::string, std::string>> dictionaries{
      {"fr-ca", "caf\xc3\xa9 K AE F EY\n"},  // UTF-8
      {"fr-fr", "caf\xe9 K AE F EY\n"},      // Latin-1
      {"fr-ch", "caf\xc3 K AE F EY\n"}};     // cut short
  for (const auto& [name, dictionary] : dictionaries) {
    touch(name + "/" + name + "/mdef");
    touch(name + "/" + name + ".lm");
    std::ofstream(root / name / (name + ".dict"), std::ios::binary) << dictionary;
  }
  std::vector<std::string> identifiers;
  for (const SpeechModel& model : findSpeechModels(root)) identifiers.push_back(model.identifier);
  EXPECT_EQ(identifiers, std::vector<std::string>{"fr-ca"});
}

// A model with no words is no model: real speech would only ever give "no-speech". Words are
// lines of a word and its phones, as the library loads them; a zero byte makes no text file.
TEST_F(ModelFolder, SkipsAModelWhoseDictionaryHasNoWord) {
  const std::string piece(64 * 1024, 'a');  // the check's piece size
  const std::vector<std::tuple<std::string, std::string, bool>> dictionaries{
      {"empty", "", false},
      {"blank-lines", "\n \t\r\n\n", false},
      {"comments-only", ";; the words\n## go here\n", false},
      {"words-without-phones", "hello\nworld\n", false},
      {"zero-byte", std::string("hello HH AH\0 L OW\n", 18), false},
      {"word-after-comment", ";; the words\nhello HH AH L OW\n", true},
      {"last-line-without-feed", "hello HH AH L OW", true},
      {"tab-separated", "\xc3\xa9t\xc3\xa9\tEY T EY\n", true},
      // A sequence split between two pieces is whole; one cut at the end of the file is not.
      {"sequence-across-pieces", "caf\xc3\xa9 K AE F EY\n" + piece.substr(17) + "\xc3\xa9\n", true},
      {"sequence-cut-at-end", "caf K AE F\n" + piece + "\xc3", false},
  };
  std::vector<std::string> expected;
  for (const auto& [name, dictionary, offered] : dictionaries) {
    touch(name + "/" + name + "/mdef");
    touch(name + "/" + name + ".lm");
    std::ofstream(root / name / (name + ".dict"), std::ios::binary) << dictionary;
    if (offered) expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> identifiers;
  for (const SpeechModel& model : findSpeechModels(root)) identifiers.push_back(model.identifier);
  EXPECT_EQ(identifiers, expected);
}

long peakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A file named like a dictionary may be anything: here 30 GiB of zero bytes that take no disk, in
// a locale folder beside Debian's English model. It is read in pieces, and given up at the first.
TEST_F(ModelFolder, AHugeDictionaryBesideTheRealModelIsReadInBoundedMemory) {
  makeBrokenModel(root, "en-us", "en-us/no-such-file", std::nullopt);
  makeBrokenModel(root, "xx", "xx.dict", std::string());
  fs::resize_file(root / "xx" / "xx.dict", std::uintmax_t{30} << 30);

  const long before = peakResidentKiB();
  const std::vector<SpeechModel> models = findSpeechModels(root);
  EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].identifier, "en-us");
  EXPECT_EQ(fs::canonical(models[0].dictionary),
            fs::canonical(testsupport::modelRoot() / "en-us/cmudict-en-us.dict"));
}

TEST(DefaultModelRoot, HonoursTheEnvironment) {
  const char* saved = std::getenv("VORNIC_MODEL_DIR");
  std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("VORNIC_MODEL_DIR", "/opt/models", 1);
  EXPECT_EQ(defaultModelRoot(), fs::path("/opt/models"));
  // Otherwise Debian's model root, which the tests know from the same scripts/data-paths.
  setenv("VORNIC_MODEL_DIR", "", 1);
  EXPECT_EQ(defaultModelRoot(), testsupport::modelRoot());
  unsetenv("VORNIC_MODEL_DIR");
  EXPECT_EQ(defaultModelRoot(), testsupport::modelRoot());
  if (previous) setenv("VORNIC_MODEL_DIR", previous->c_str(), 1);
}

TEST(InstalledModels, FindsDebiansEnglishModel) {
  const fs::path root = testsupport::modelRoot();
  std::vector<SpeechModel> models = findSpeechModels(root);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].identifier, "en-us");
  EXPECT_EQ(models[0].acousticModel, root / "en-us/en-us");
  EXPECT_EQ(models[0].languageModel, root / "en-us/en-us.lm.bin");
  EXPECT_EQ(models[0].dictionary, root / "en-us/cmudict-en-us.dict");
}

}  // namespace
}  // namespace vornic
