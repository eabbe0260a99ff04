#pragma once

#include "core/stloop.h"
#include "pedalwrite/pedalwrite.h"

#include <QList>
#include <QString>

class JDatabaseManager;
class JDeviceMemoryNode;
class JResourceView;
class JTarvoList;
class QWidget;

// What the user does to lists in the resource pane: the triggers that push the list commands
// (the commands then call the pane's plain operations), a list's colour, and the copy of a list
// onto a pedal memory.
namespace listops {

// The name a new list and a duplicate start with.
QString defaultName();

void add(JResourceView* pPane);
// `pEntry` left edit mode with a new name. While a list command runs, the rename is pushed once
// it has ended, never into the running one.
void rename(JResourceView* pPane, JTarvoList* pEntry);
void remove(JResourceView* pPane, JTarvoList* pEntry);
void duplicate(JResourceView* pPane, JTarvoList* pEntry);
// The slots of a list made by synchronization: at each loop's own number when
// `bPreserveLocations`, else at its position counted from 1. Nothing for a list without a key
// (its row could not be stored): its slots would belong to no list.
void storeLoops(JDatabaseManager& library, int iKey, const QList<stLoop>& lstLoops, bool bPreserveLocations);
// Not undoable: stored at once.
void storeColor(JDatabaseManager* pLibrary, JTarvoList* pEntry, int iColorCode);

// Asks, shows the pre-flight check and runs the copy of list `iKey` onto `pMemory` behind the
// progress dialog. True when the copy ran (the views then re-read the memory).
bool copyOntoMemory(QWidget* pParent, JDatabaseManager* pLibrary, qint32 iKey, JDeviceMemoryNode* pMemory,
    bool bDevicePresent);
// The status bar's line after a copy: "“Friday” copied onto the internal memory: 8 written,
// 2 emptied, 190 unchanged."
QString copySummary(const QString& strList, const pedalwrite::stResult& result);

} // namespace listops
