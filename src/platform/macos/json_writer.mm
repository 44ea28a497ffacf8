#include "platform/macos/json_writer.h"

#import <Foundation/Foundation.h>

namespace vornic {
namespace {

// nil for bytes that are not UTF-8.
NSString* _Nullable stringOf(const std::string& text) {
  return [[NSString alloc] initWithBytes:text.data()
                                  length:text.size()
                                encoding:NSUTF8StringEncoding];
}

}  // namespace

std::optional<std::string> FoundationJsonWriter::dataWithJsonObject(const Event& event) {
  NSMutableDictionary<NSString*, NSString*>* object =
      [[NSMutableDictionary alloc] initWithCapacity:event.size()];
  for (const auto& [key, value] : event) {
    NSString* keyString = stringOf(key);
    NSString* valueString = stringOf(value);
    if (keyString == nil || valueString == nil) return std::nullopt;
    [object setObject:valueString forKey:keyString];
  }
  // Strings only, so the object is always one the writer takes and it raises no exception.
  NSData* data = [NSJSONSerialization dataWithJSONObject:object options:0 error:nil];
  if (data == nil) return std::nullopt;
  return std::string(static_cast<const char*>(data.bytes), data.length);
}

}  // namespace vornic
