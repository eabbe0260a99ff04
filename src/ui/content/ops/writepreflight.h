#pragma once

#include "pedalwrite/pedalwrite.h"

#include <QList>
#include <QString>

class JDeviceInterface;
class QWidget;

// The check the user sees before loops are written onto a pedal memory: the one write's plan
// (what happens to each slot, and whether it all fits) in one dialog. Nothing is written before
// they agree.
namespace writepreflight {

struct stCheck {
    QString strWhat; // "the list “Gig”" or "3 loops"
    QString strMemory; // "the internal memory of Tarvo Kiro ZR" (rich text)
    pedalwrite::stPlan plan;
};

// The dialog's text (rich text).
QString describe(const stCheck& check);
// Shows the check; true when the user chose Copy. A copy that does not fit is refused here.
bool ask(QWidget* pParent, const stCheck& check);

// Plans the items for the memory and asks; a pedal that does not answer is said so. True when
// the user chose Copy.
bool planAndAsk(QWidget* pParent, JDeviceInterface& facade, JDatabaseManager* pLibrary,
    const QString& strWhat, const pedalwrite::stMemory& memory, const QList<pedalwrite::stItem>& lstItems);

// "the internal memory of Tarvo Kiro ZR" / "the memory card of …", the name escaped.
QString memoryWords(const pedalwrite::stMemory& memory);

} // namespace writepreflight
