// The microphone permission. Called on whichever thread runs the permission
// gate; the answer to requestAccess arrives once per request, on a thread of
// the service's choosing: later from the platform's thread, or at once on the
// caller's when nobody is asked.
#pragma once

#include <functional>

#include "platform/permission_status.h"

namespace vornic {

class CapturePermission {
 public:
  virtual ~CapturePermission() = default;
  // A permission status (permission_status.h).
  virtual int authorizationStatus() = 0;
  virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
};

}  // namespace vornic
