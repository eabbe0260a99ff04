#pragma once

#include "core/stdevicedata.h"

#include <QSqlRecord>
#include <QVariant>

// The loop a row of the loops table stands for, as the options and waveform panes need it.
namespace loopdetails {
stLoop loopFromRecord(const QSqlRecord& record);
// A row of a pedal memory (its `deviceid` is set).
bool isDeviceRecord(const QSqlRecord& record);
// Fills `details` with the row's loop as its only entry, and the pedal it belongs to.
void fillDetails(const QSqlRecord& record, stDeviceData& details);
// Back to the state of "nothing selected".
void resetDetails(stDeviceData& details);
} // namespace loopdetails
