// Choosing a supported recogniser locale for the requested language tag.
//
// Three rules of falling strictness: the exact tag; the current locale, when
// its language is the wanted one; the alphabetically first supported locale
// of the wanted language. Case and "_" against "-" do not matter. Texts are
// compared after NFC normalisation and Unicode default lower-casing (see
// platform/text.h for what that covers), and ordered by scalar value.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/speech_service.h"

namespace vornic {

// Text with every "_" turned into "-", lower-cased (and NFC): the form in which tags compare.
// tag gives it for a locale's identifier, normalizedTag for any text (the argument, the current
// locale's identifier).
std::string tag(const SpeechLocale& locale);
std::string normalizedTag(std::string_view text);

// The first non-empty "-"/"_"-separated piece, lower-cased, or empty.
std::string languageOf(std::string_view text);

// Pure: no platform call. Returns the chosen entry of supported, or none.
std::optional<SpeechLocale> chooseLocale(std::string_view argument,
                                         const std::vector<SpeechLocale>& supported,
                                         std::string_view currentIdentifier);

// Queries the service for its locales and the system for the current one,
// and creates the recogniser for the chosen locale. None when nothing fits or
// the service refuses the locale.
std::shared_ptr<SpeechRecognizer> recognizer(std::string_view argument, SpeechService& speech,
                                             SystemInfo& system);

}  // namespace vornic
