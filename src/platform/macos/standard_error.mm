#include "platform/macos/standard_error.h"

#import <Foundation/Foundation.h>

namespace vornic {

void FileHandleStandardError::write(std::string_view bytes) {
  NSData* data = [NSData dataWithBytes:bytes.data() length:bytes.size()];
  [NSFileHandle.fileHandleWithStandardError writeData:data error:nil];
}

}  // namespace vornic
