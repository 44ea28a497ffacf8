// Tag matching on any bytes: never a crash, and the answer is one of the supported locales (of
// the wanted tag, or of the wanted language) or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "selection/language_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vornic::fuzzing::FuzzInput input(data, size);
  const std::string argument = input.text();
  const std::string current = input.text();
  std::vector<vornic::SpeechLocale> supported;
  const std::size_t count = input.byte() % 8;
  for (std::size_t i = 0; i < count; ++i) supported.push_back({input.text(16)});

  const auto chosen = vornic::chooseLocale(argument, supported, current);
  if (!chosen) {
    // None only when no supported entry has the wanted language (which rule 3 would take).
    for (const auto& locale : supported) {
      if (vornic::languageOf(locale.identifier) == vornic::languageOf(argument)) std::abort();
    }
    return 0;
  }
  bool listed = false;
  for (const auto& locale : supported) listed = listed || locale.identifier == chosen->identifier;
  if (!listed) std::abort();
  const bool sameTag = vornic::tag(*chosen) == vornic::normalizedTag(argument);
  const bool sameLanguage = vornic::languageOf(chosen->identifier) == vornic::languageOf(argument);
  if (!sameTag && !sameLanguage) std::abort();
  return 0;
}
