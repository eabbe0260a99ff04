#pragma once

#include "core/stloop.h"

#include <QList>
#include <QString>

// One pedal seen through one of its memories. Memory figures are whole MiB (KiB / 1024,
// truncated).
struct stDeviceData {
    QString strDeviceName;
    // The serial device path the pedal was found on; what the library stores in `deviceid`.
    QString strDeviceId;
    bool bInternal = true;
    bool bHasExternalStorage = false;
    qint32 iMemoryUsedInt = 0;
    qint32 iMemoryFreeInt = 0;
    qint32 iMemoryUsedExt = 0;
    qint32 iMemoryFreeExt = 0;
    QList<stLoop> listLoops;
};
