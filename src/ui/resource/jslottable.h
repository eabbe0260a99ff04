#pragma once

#include <QString>

// Slots per memory by model. Both memories of a pedal have the same number; a model that is not
// known has none (and its memories get no rows).
namespace slottable {
// The name as the pedal reports it, matched without regard to case.
int slotsPerMemory(const QString& strDeviceName);
} // namespace slottable
