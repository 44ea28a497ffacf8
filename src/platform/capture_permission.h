// The microphone permission. Called on whichever thread runs the permission
// gate; the answer to requestAccess arrives later on a thread of the
// service's choosing, once per request.
#pragma once

#include <functional>

namespace vornic {

class CapturePermission {
 public:
  virtual ~CapturePermission() = default;
  // 0 not determined, 3 authorized, anything else refused.
  virtual int authorizationStatus() = 0;
  virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
};

}  // namespace vornic
