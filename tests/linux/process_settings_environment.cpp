// The backend tests run in a process set up as the helper's own: libraries' logging off
// standard error, SIGPIPE ignored.
#include <gtest/gtest.h>

#include "platform/linux/process_settings.h"

namespace {

class ProcessSettings final : public ::testing::Environment {
 public:
  void SetUp() override { vornic::applyProcessSettings(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ProcessSettings);

}  // namespace
