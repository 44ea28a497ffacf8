/*
 * Turns a requested tag into a recogniser. recognizer fetches the supported locales and the
 * current identifier, chooseLocale picks one entry from them, and the service builds the
 * recogniser for it. Normalised text serves only for comparing: what goes back to the service is
 * its own entry, spelled as it gave it.
 */
#include "selection/language_tag.h"

#include <algorithm>

#include "platform/process.h"
#include "platform/text.h"

namespace vornic {

namespace {

std::string underscoresToHyphens(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// Lower-casing can leave text that is not NFC, so normalise after it.
std::string comparable(std::string_view text) { return toNfc(toLowerDefault(text)); }

}  // namespace

std::string normalizedTag(std::string_view identifier) {
  return comparable(underscoresToHyphens(identifier));
}

std::string tag(const SpeechLocale& locale) { return normalizedTag(locale.identifier); }

std::string languageOf(std::string_view text) {
  const std::string replaced = underscoresToHyphens(text);
  std::size_t start = 0;
  while (start < replaced.size()) {
    std::size_t stop = replaced.find('-', start);
    if (stop == std::string::npos) stop = replaced.size();
    // Empty pieces are passed over: "_en_US" becomes "-en-US", start moves from 0 to 1, and the
    // piece from 1 to 3 gives "en".
    if (stop > start) return comparable(std::string_view(replaced).substr(start, stop - start));
    start = stop + 1;
  }
  return {};
}

std::optional<SpeechLocale> chooseLocale(std::string_view argument,
                                         const std::vector<SpeechLocale>& supported,
                                         std::string_view currentIdentifier) {
  const std::string wantedTag = normalizedTag(argument);
  const std::string wantedLanguage = languageOf(argument);
  const std::string currentTag = normalizedTag(currentIdentifier);

  // Runs parallel to supported, so an index found here picks the original entry.
  std::vector<std::string> tags;
  tags.reserve(supported.size());
  for (const SpeechLocale& locale : supported) tags.push_back(tag(locale));

  for (std::size_t i = 0; i < supported.size(); ++i) {
    if (tags[i] == wantedTag) return supported[i];
  }

  // With "en" wanted and "en_GB" current, a supported "en-GB" wins here over "en-AU", which the
  // sorted search below would reach first. A current locale that is not supported falls through to
  // that search.
  if (languageOf(currentTag) == wantedLanguage) {
    for (std::size_t i = 0; i < supported.size(); ++i) {
      if (tags[i] == currentTag) return supported[i];
    }
  }

  // NFC text compared byte by byte orders by scalar value, since UTF-8
  // preserves code point order.
  std::vector<std::size_t> order(supported.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices rather than locales, leaving supported and tags aligned; being stable, it keeps
  // the service's order between entries with equal tags.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return tags[a] < tags[b]; });
  for (std::size_t i : order) {
    if (languageOf(supported[i].identifier) == wantedLanguage) return supported[i];
  }
  return std::nullopt;
}

std::shared_ptr<SpeechRecognizer> recognizer(std::string_view argument, SpeechService& speech,
                                             SystemInfo& system) {
  const std::vector<SpeechLocale> supported = speech.supportedLocales();
  const std::string current = system.currentLocaleIdentifier();
  const std::optional<SpeechLocale> chosen = chooseLocale(argument, supported, current);
  if (!chosen) return nullptr;
  return speech.makeRecognizer(*chosen);
}

}  // namespace vornic
