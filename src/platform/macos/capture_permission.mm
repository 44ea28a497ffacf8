#include "platform/macos/capture_permission.h"

#import <AVFoundation/AVFoundation.h>

#include <utility>

namespace vornic {

int CaptureDevicePermission::authorizationStatus() {
  return static_cast<int>([AVCaptureDevice authorizationStatusForMediaType:AVMediaTypeAudio]);
}

void CaptureDevicePermission::requestAccess(std::function<void(bool granted)> answer) {
  std::function<void(bool)> deliver = std::move(answer);
  [AVCaptureDevice requestAccessForMediaType:AVMediaTypeAudio
                           completionHandler:^(BOOL granted) {
                             deliver(granted != NO);
                           }];
}

}  // namespace vornic
