// Our own stand-in for the SDK's Availability.h, written for the Linux syntax check only
// (scripts/check-macos-sources): the newest macOS version whose APIs the SDK declares, as
// major * 10000 + minor * 100. A real SDK sets it to its own version; the check passes the level
// it compiles at, and without one it is the newest SDK we build with.
#pragma once

#ifndef __MAC_OS_X_VERSION_MAX_ALLOWED
#define __MAC_OS_X_VERSION_MAX_ALLOWED 140000
#endif
