// batch_decode: the corpus's utterances decoded by our service as the helper drives it
// (service_decode.h), one model load for all, for scoring with sclite.
//
//   batch_decode [--settings WORDS] CORPUS_DIR IDS_FILE...
//
// --settings: PocketSphinx command-line words in place of the shipped settings (empty: the
// library's defaults). Each id names CORPUS_DIR/wav/ID.wav. For each utterance, one line on
// standard output:
//   ID <TAB> final text <TAB> shown text <TAB> audio seconds <TAB> decoding CPU seconds
// where the final text is the closed utterances' texts and the shown text the last partial
// result of each before it closed (what the first pass had shown when the final text came).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/offline_speech_errors.h"
#include "service_decode.h"
#include "support/recorded_audio.h"

namespace vornic::bench {
namespace {

namespace fs = std::filesystem;

int run(const std::optional<std::string>& settings, const fs::path& corpus,
        const std::vector<fs::path>& idFiles) {
  PocketSphinxOptions options;
  if (settings) options.decoderSettings = *settings;
  ServiceDecoder decoder(options);
  int status = 0;
  for (const fs::path& idFile : idFiles) {
    std::ifstream ids(idFile);
    if (!ids) {
      std::fprintf(stderr, "batch_decode: cannot read %s\n", idFile.c_str());
      return 1;
    }
    for (std::string id; std::getline(ids, id);) {
      if (id.empty()) continue;
      const testsupport::Samples samples =
          testsupport::readRecording(corpus / "wav" / (id + ".wav"));
      const ServiceDecode decode = decoder.decode(samples, true);
      const auto& failure = decode.error;
      if (failure && !(failure->domain == offlineSpeech::errorDomain &&
                       failure->code == offlineSpeech::noSpeechError)) {
        std::fprintf(stderr, "batch_decode: %s: %s error %lld\n", id.c_str(),
                     failure->domain.c_str(), static_cast<long long>(failure->code));
        status = 1;
      }
      std::printf("%s\t%s\t%s\t%.3f\t%.4f\n", id.c_str(), decode.transcript().c_str(),
                  decode.shownTranscript().c_str(), testsupport::secondsOf(samples),
                  decode.decodeCpuSeconds);
      std::fflush(stdout);
    }
  }
  return status;
}

}  // namespace
}  // namespace vornic::bench

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<std::string> settings;
  if (arguments.size() >= 2 && arguments[0] == "--settings") {
    settings = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() < 2) {
    std::fprintf(stderr, "usage: batch_decode [--settings WORDS] CORPUS_DIR IDS_FILE...\n");
    return 2;
  }
  try {
    return vornic::bench::run(settings, arguments[0], {arguments.begin() + 1, arguments.end()});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "batch_decode: %s\n", error.what());
    return 1;
  }
}
