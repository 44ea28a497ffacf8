// The backend tests run in a process set up as the helper's own: libraries' logging off
// standard error, SIGPIPE ignored. The termination signals keep their default, so that an
// interrupted test program does not exit 0.
#include <gtest/gtest.h>

#include "platform/linux/process_settings.h"

namespace {

class ProcessSettings final : public ::testing::Environment {
 public:
  void SetUp() override {
    vornic::applyProcessSettings(vornic::TerminationSignals::leaveAsInherited);
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ProcessSettings);

}  // namespace
