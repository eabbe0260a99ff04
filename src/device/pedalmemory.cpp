#include "device/pedalmemory.h"

#include "device/jdeviceinterface.h"

namespace pedalmemory {

QString words(bool bInternal)
{
    return bInternal ? QStringLiteral("internal memory") : QStringLiteral("memory card");
}

QString slotWords(bool bInternal, int iSlot)
{
    return QStringLiteral("slot %1 of the %2").arg(iSlot).arg(words(bInternal));
}

bool baseFolder(ZentrelClient& client, bool bInternal, QString& strBase, QString& strError)
{
    QString base;
    if (client.GetProperty(
            {}, bInternal ? JDeviceInterface::kPropInternalBase : JDeviceInterface::kPropExternalBase, &base)
        != 0) {
        strError = QStringLiteral("the pedal does not answer");
        return false;
    }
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
