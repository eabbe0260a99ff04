#pragma once

#include <QtGlobal>

// The pedal's USB identity; discovery of type 1 accepts only serial devices below it.
namespace tarvousb {
constexpr quint32 kVendorId = 0x1a5e;
constexpr quint32 kProductId = 0x0101;
} // namespace tarvousb
