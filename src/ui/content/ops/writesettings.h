#pragma once

#include "device/safeslotwrite.h"

// How the program's writes to the pedal are checked. Every writer the user interface makes
// takes its mode from here, so the "Verify writes" preference is applied in this one place.
namespace writesettings {
E_VERIFY_WRITES verifyMode();
void setVerifyMode(E_VERIFY_WRITES eVerify);
} // namespace writesettings
