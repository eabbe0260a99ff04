#pragma once

#include <QString>
#include <QStringList>

// Names of slot folders on the pedal and of the working folders kept for them on this computer.
namespace slotfolder {

// n with at least two digits: 7 → "07", 12 → "12", 123 → "123".
QString twoDigits(int iSlot);
// The pedal's folder for slot n: "Patch07".
QString remoteName(int iSlot);

// The slot number a folder name stands for: P, a, t, c, h read as L, o, o, p, _, then the
// leading integer after the last "_" (so "Patch07" and "Loop_07" both give 7). Names without
// such a number give 0.
int numberFromName(const QString& strFolder);

// True for the folder names a slot may have ("Patch07", "Patch123", "Loop_03"): the prefix,
// then one to three digits, a slot number of at least 1. Anything else found in a memory
// folder is not a slot and is never used to build a path.
bool isSlotName(const QString& strFolder, int* piSlot = nullptr);

// A single path element taken from the pedal (a file or folder name) that is safe to append
// to a local folder: not empty, not "." or "..", no separators, no control characters.
bool isSafeName(const QString& strName);

// strRoot + "/" + strRelative when the result, cleaned, stays below strRoot; otherwise empty.
QString pathInside(const QString& strRoot, const QString& strRelative);

// True when strPath is the folder of slot iSlot ("Patch07", "Loop_07") directly inside the
// memory's base folder strBase, which must be an absolute pedal path.
bool isSlotFolderIn(const QString& strBase, const QString& strPath, int iSlot);

// The files a slot folder holds, relative to it: the slot's description, the phrase's
// description and audio.
const QStringList& slotFiles();

// A pedal path joined with one name, without doubling the "/" the pedal's base texts end with.
QString joinRemote(const QString& strBase, const QString& strName);

// "Internal" or "External".
QString memoryFolderName(bool bInternal);

// Replaces `strName` (e.g. "Loop_07") by the first variant with a higher trailing number that
// no folder directly inside strTempRoot/strMemoryFolder has (letter case ignored).
void uniqueFolderName(QString& strName, const QString& strMemoryFolder, const QString& strTempRoot);

} // namespace slotfolder
