/*
 * Grants access from a detached thread, so requestAccess returns without waiting for the answer.
 */
#include "platform/linux/open_capture_permission.h"

#include <thread>

namespace vornic {

void OpenCapturePermission::requestAccess(std::function<void(bool)> answer) {
  std::thread([answer = std::move(answer)] { answer(true); }).detach();
}

}  // namespace vornic
