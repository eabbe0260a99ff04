#pragma once

#include "core/stdevicedata.h"

#include <QObject>

// The pedal's comings and goings as the shell relays them from its polling thread.
class JShellEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void deviceDetected(const stDeviceData& deviceData);
    void deviceRemoved();
    void memoryStatus(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);
};
