// Text services over CoreFoundation's CFString: lower-casing with no locale, so by the default
// mapping alone, and normalisation form C.
#include <CoreFoundation/CoreFoundation.h>

#include "platform/text.h"
#include "text/utf8.h"

namespace vornic {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string utf8Of(CFStringRef text) {
  const CFRange all{0, CFStringGetLength(text)};
  CFIndex size = 0;
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &size);
  std::string out(static_cast<std::size_t>(size), '\0');
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8*>(out.data()),
                   size, nullptr);
  return out;
}

// Applies change to a mutable CFString made of one well-formed run. CoreFoundation fails only
// when it cannot allocate; the run is then left as it was, which keeps comparisons byte-exact
// rather than losing the text.
template <class Change>
std::string changeRun(std::string_view run, Change change) {
  // CFString may take a leading U+FEFF for a byte order mark and drop it. It maps to itself under
  // both services and nothing composes or cases across it, so it is kept aside.
  if (run.starts_with(byteOrderMark)) {
    return std::string(byteOrderMark) + changeRun(run.substr(byteOrderMark.size()), change);
  }
  if (run.empty()) return {};
  CFStringRef source =
      CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(run.data()),
                              static_cast<CFIndex>(run.size()), kCFStringEncodingUTF8, false);
  if (source == nullptr) return std::string(run);
  CFMutableStringRef text = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, source);
  CFRelease(source);
  if (text == nullptr) return std::string(run);
  change(text);
  std::string out = utf8Of(text);
  CFRelease(text);
  return out;
}

std::string lowerRun(std::string_view run) {
  return changeRun(run, [](CFMutableStringRef text) { CFStringLowercase(text, nullptr); });
}

std::string nfcRun(std::string_view run) {
  return changeRun(
      run, [](CFMutableStringRef text) { CFStringNormalize(text, kCFStringNormalizationFormC); });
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
