// The microphone permission on Linux, which asks no consent: access is always granted, so the
// permission gate never asks for it.
#pragma once

#include "platform/capture_permission.h"

namespace vornic {

class GrantedCapturePermission final : public CapturePermission {
 public:
  int authorizationStatus() override { return permissionAuthorized; }
  // Not reached through the gate, which asks only while nothing is on record. Answers at once,
  // on the caller's thread.
  void requestAccess(std::function<void(bool)> answer) override { answer(true); }
};

}  // namespace vornic
