// The microphone permission on Linux, which asks no consent: access is granted.
#pragma once

#include "platform/capture_permission.h"

namespace vornic {

class OpenCapturePermission final : public CapturePermission {
 public:
  int authorizationStatus() override { return permissionAuthorized; }
  // Answers on a thread of its own, as a platform that asked the user would.
  void requestAccess(std::function<void(bool)> answer) override;
};

}  // namespace vornic
