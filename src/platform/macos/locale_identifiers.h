// NSLocale identifiers as the macOS backend reads them: the current locale's language and region,
// and the supported locale that tag matching chose. Plain C++, so that every system builds and
// tests them.
//
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornic {

// The language and region of an NSLocale identifier (language[_Script][_REGION][_VARIANT]
// [@keywords]), as "language_REGION", or the language alone when it names no region: the current
// locale's identifier may carry keywords (a region for formats, a calendar), a script or a
// variant, none of which names a recogniser. Empty for a withheld identifier.
std::string languageAndRegionOf(const char* identifier);

// The first of identifiers that equals wanted byte for byte. The speech service finds the NSLocale
// object of the entry that tag matching chose this way, by the identifier it reported for it.
std::optional<std::size_t> indexOfIdentifier(const std::vector<std::string>& identifiers,
                                             std::string_view wanted);

}  // namespace vornic
