#pragma once

#include <QString>

// The pedal models Loopdesk knows, by the name a pedal reports: how many slots each of its two
// memories has and how many channels its loops are played with. One table for the window, the
// write path and the command line, so that they never disagree about a model.
namespace pedalmodels {
struct stModel {
    QString strName; // as the pedal reports it
    int iSlots = 0; // per memory; both memories have the same number
    int iChannels = 2;
};

// The model of that name, matched without regard to case; false for a name not in the table.
bool find(const QString& strDeviceName, stModel* pModel = nullptr);
// 0 for a model not in the table: its memories get no rows and nothing is written to it, as
// nobody knows which slots it has.
int slotsPerMemory(const QString& strDeviceName);
// 2 for a model not in the table.
int channelsOf(const QString& strDeviceName);
} // namespace pedalmodels
