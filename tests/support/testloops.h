#pragma once

#include "core/stloop.h"

#include <QString>

// A loop as a pedal's listing holds it: its slot and name, four seconds long, first versions of
// its settings and (unless given) its audio, and the identifiers given.
inline stLoop listedLoop(int iSlot, const QString& strName, const QString& strOrigin = QString(),
    const QString& strPatch = QString(), qint16 sAudioVersion = 1)
{
    stLoop loop;
    loop.iLoopNumber = iSlot;
    loop.strName = strName;
    loop.fLength = 4.0F;
    loop.sAudioVersion = sAudioVersion;
    loop.sSettingsVersion = 1;
    loop.strOriginalGuid = strOrigin;
    loop.strPatchGuid = strPatch;
    return loop;
}
