// Text services over ICU's UTF-8 interfaces, in the root locale.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>

#include "platform/text.h"
#include "text/utf8.h"

namespace vornic {
namespace {

// ICU fails only on resource or memory errors; the run is then left as it was, which keeps
// comparisons byte-exact rather than losing the text.
std::string lowerRun(std::string_view run) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(run.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(run.data(), static_cast<int32_t>(run.size())),
                            sink, nullptr, status);
  return U_SUCCESS(status) ? out : std::string(run);
}

std::string nfcRun(std::string_view run) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(run);
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(run.size()));
  nfc->normalizeUTF8(0, icu::StringPiece(run.data(), static_cast<int32_t>(run.size())), sink,
                     nullptr, status);
  return U_SUCCESS(status) ? out : std::string(run);
}

}  // namespace

// ASCII text needs no library call.
std::string toLowerDefault(std::string_view text) {
  return utf8::isAscii(text) ? utf8::asciiLower(text) : utf8::mapWellFormedRuns(text, lowerRun);
}

std::string toNfc(std::string_view text) {
  return utf8::isAscii(text) ? std::string(text) : utf8::mapWellFormedRuns(text, nfcRun);
}

}  // namespace vornic
