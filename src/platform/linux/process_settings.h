// What the helper changes about its own process on Linux, all in one place.
#pragma once

namespace vornic {

// Main thread, before any other thread exists or any library opens a file. Idempotent.
void applyProcessSettings();

}  // namespace vornic
