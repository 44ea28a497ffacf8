// The microphone permission on macOS: AVCaptureDevice for AVMediaTypeAudio.
//
// Called on whichever thread runs the permission gate; the framework delivers the answer to a
// request later, on a thread of its own.
#pragma once

#include "platform/capture_permission.h"

namespace vornic {

class CaptureDevicePermission final : public CapturePermission {
 public:
  // The framework's values are the helper's: 0 not determined, 3 authorized.
  int authorizationStatus() override;
  void requestAccess(std::function<void(bool granted)> answer) override;
};

}  // namespace vornic
