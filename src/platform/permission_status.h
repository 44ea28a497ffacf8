// A permission status, as both the speech and the capture permission services report it: an
// integer, of which the gate tests two values. Every other one (denied, restricted) is a refusal.
#pragma once

namespace vornic {

inline constexpr int permissionNotDetermined = 0;  // the user has not been asked yet
inline constexpr int permissionAuthorized = 3;

}  // namespace vornic
