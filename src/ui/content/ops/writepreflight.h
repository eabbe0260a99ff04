#pragma once

#include "audio/pedalplan.h"

#include <QList>
#include <QSet>
#include <QString>

class JDeviceInterface;
class SafeSlotWriter;
class QWidget;

// The check before loops are written onto a pedal memory: what happens to each slot (sent as
// it is, converted, cannot be written, emptied), and whether the loops fit, slot after slot in
// the order they are written, into the memory's free bytes plus what the replaced loops free.
// The user sees it in one dialog and nothing is written before they agree.
namespace writepreflight {

// Added per slot for the two descriptions that go with the audio.
constexpr qint64 kDescriptionBytes = 4096;

struct stSlot {
    int iSlot = 0;
    QString strName; // the loop's name; empty for a slot to be emptied
    QString strSource; // the audio file
    bool bClear = false;
    pedalplan::stAudioPlan plan;
    bool bFilled = false; // the pedal's slot holds a loop now
    qint64 iOldBytes = 0;
};

struct stCheck {
    QString strWhat; // "the list “Gig”" or "3 loops"
    QString strMemory; // "the internal memory of Tarvo Kiro ZR"
    QList<stSlot> slots;
    qint64 iFreeBytes = 0;
    qint64 iNeeded = 0; // bytes of everything to be written
    qint64 iFreed = 0; // bytes of the loops replaced or emptied
    qint64 iPeak = 0; // the most room the copy takes beyond what was free, at any slot
    bool fits() const { return iPeak <= iFreeBytes; }
};

// Plans the audio of every slot (channels of the pedal model) and reads from the pedal the free
// bytes and the size of every slot in `filled` that is replaced or emptied.
bool measure(SafeSlotWriter& writer, JDeviceInterface& facade, bool bInternal, int iChannels,
    const QSet<int>& filled, stCheck& check, QString& strError);
// The dialog's text (rich text).
QString describe(const stCheck& check);
// Shows the check; true when the user chose Copy. A copy that does not fit is refused here.
bool ask(QWidget* pParent, const stCheck& check);

} // namespace writepreflight
