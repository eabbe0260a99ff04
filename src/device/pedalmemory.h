#pragma once

#include <QString>
#include <QtGlobal>

class ZentrelClient;

// The pedal's two memories as the device layer names them and finds them on the pedal.
namespace pedalmemory {

// "internal memory" or "memory card"
QString words(bool bInternal);
// "slot 7 of the internal memory"
QString slotWords(bool bInternal, int iSlot);
// "not enough room on the internal memory: the loop takes 12.5 MB, 3.0 MB are free" (or "the
// slots take" for more than one): the one sentence every write that does not fit ends with.
QString notEnoughRoom(bool bInternal, qint64 iNeeded, qint64 iFree, int iSlots = 1);

// The memory's loop folder on the pedal (text property 0x800B or 0x800C). False with the reason
// when the pedal does not answer or reports an empty or relative folder: either would put slots
// at the pedal's root or somewhere unknown, so no path is ever built on it.
bool baseFolder(ZentrelClient& client, bool bInternal, QString& strBase, QString& strError);

} // namespace pedalmemory
