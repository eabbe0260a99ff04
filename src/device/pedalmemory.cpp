/*
 * Builds the user-facing text for the pedal's two memories (their names, a slot's description, and
 * the sentence for a write that does not fit) and reads a memory's loop folder from the pedal.
 * Texts go through the "pedalmemory" translation context. The room sentence formats its sizes with
 * memoryfigures::megabytes.
 */
#include "device/pedalmemory.h"

#include "device/jdeviceinterface.h"
#include "device/memoryfigures.h"

#include <QCoreApplication>

#include <algorithm>

namespace pedalmemory {

QString words(bool bInternal)
{
    return bInternal ? QStringLiteral("internal memory") : QStringLiteral("memory card");
}

QString slotWords(bool bInternal, int iSlot)
{
    // Whole sentences for the translations: the words around the number differ by memory.
    return (bInternal ? QCoreApplication::translate("pedalmemory", "slot %1 of the internal memory")
                      : QCoreApplication::translate("pedalmemory", "slot %1 of the memory card"))
        .arg(iSlot);
}

QString notEnoughRoom(bool bInternal, qint64 iNeeded, qint64 iFree, int iSlots)
{
    // Marked for the translations; translated below, with the one chosen.
    const char* text = bInternal
        ? (iSlots == 1 ? QT_TRANSLATE_NOOP(
               "pedalmemory", "not enough room on the internal memory: the loop takes %1, %2 are free")
                       : QT_TRANSLATE_NOOP("pedalmemory",
                           "not enough room on the internal memory: the slots take %1, %2 are free"))
        : (iSlots == 1 ? QT_TRANSLATE_NOOP(
               "pedalmemory", "not enough room on the memory card: the loop takes %1, %2 are free")
                       : QT_TRANSLATE_NOOP("pedalmemory",
                           "not enough room on the memory card: the slots take %1, %2 are free"));
    // The literal chosen by memory and slot count is looked up here. A negative free count is
    // shown as 0.0 MB, while iNeeded is shown as given.
    return QCoreApplication::translate("pedalmemory", text)
        .arg(memoryfigures::megabytes(iNeeded), memoryfigures::megabytes(std::max<qint64>(0, iFree)));
}

bool baseFolder(ZentrelClient& client, bool bInternal, QString& strBase, QString& strError)
{
    QString base;
    // Any nonzero return from GetProperty counts as no answer, whatever the cause. The property
    // read is the internal or the external base, chosen by bInternal.
    if (client.GetProperty(
            {}, bInternal ? JDeviceInterface::kPropInternalBase : JDeviceInterface::kPropExternalBase, &base)
        != 0) {
        strError = QStringLiteral("the pedal does not answer");
        return false;
    }
    // An empty answer and one that does not start with '/' get separate messages; strBase is
    // written only on success.
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/'))) {
        strError = base.isEmpty()
            ? QStringLiteral("the pedal reports no folder for its %1").arg(words(bInternal))
            : QStringLiteral("the pedal reports a relative folder for its %1 ('%2')")
                  .arg(words(bInternal), base);
        return false;
    }
    strBase = base;
    return true;
}

} // namespace pedalmemory
