#pragma once

#include <QString>

// Fills the open library with generated loops: `iCount` library rows whose files cycle through
// `iFiles` real files in `strFolder` (every `iMissingEvery`-th row points at a missing file,
// 0 for none). Returns false when a statement fails.
bool seedLibrary(int iCount, const QString& strFolder, int iFiles, int iMissingEvery);
// A list of `iSlots` slots, every third one empty.
bool seedList(int iListId, int iSlots, const QString& strFolder);
// A pedal memory of `iSlots` slots, every fourth one empty.
bool seedDevice(const QString& strDeviceId, const QString& strName, bool bInternal, int iSlots);
