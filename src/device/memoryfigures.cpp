/*
 * Converts the pedal's four KiB memory counts, given directly or taken from the integer properties
 * of an all-properties answer, into whole truncated MiB of free and used space for each memory,
 * and formats byte counts as one-decimal MB text.
 */
#include "device/memoryfigures.h"

#include "device/jdeviceinterface.h"

#include <algorithm>

namespace memoryfigures {

namespace {
qint32 usedMiB(qint32 iFreeKiB, qint32 iTotalKiB)
{
    // Used is total minus free, floored at 0 before the truncating division: free 3000 of total
    // 2000 KiB gives 0, and free 1024 of 5120 KiB gives 4096 / 1024 = 4 MiB.
    return std::max(0, iTotalKiB - iFreeKiB) / 1024;
}
} // namespace

stMemoryFigures fromKiB(qint32 iFreeIntKiB, qint32 iTotalIntKiB, qint32 iFreeExtKiB, qint32 iTotalExtKiB)
{
    iFreeIntKiB = std::max(0, iFreeIntKiB);
    iTotalIntKiB = std::max(0, iTotalIntKiB);
    iFreeExtKiB = std::max(0, iFreeExtKiB);
    iTotalExtKiB = std::max(0, iTotalExtKiB);
    stMemoryFigures figures;
    figures.iFreeInt = iFreeIntKiB / 1024;
    figures.iUsedInt = usedMiB(iFreeIntKiB, iTotalIntKiB);
    figures.iFreeExt = iFreeExtKiB / 1024;
    figures.iUsedExt = usedMiB(iFreeExtKiB, iTotalExtKiB);
    return figures;
}

bool fromProperties(const QMap<quint16, qint32>& ints, stMemoryFigures& figures)
{
    using F = JDeviceInterface;
    // All four properties must be present; otherwise figures is left untouched.
    if (!ints.contains(F::kPropFreeInt) || !ints.contains(F::kPropTotalInt) || !ints.contains(F::kPropFreeExt)
        || !ints.contains(F::kPropTotalExt))
        return false;
    figures = fromKiB(ints.value(F::kPropFreeInt), ints.value(F::kPropTotalInt), ints.value(F::kPropFreeExt),
        ints.value(F::kPropTotalExt));
    return true;
}

QString megabytes(qint64 iBytes)
{
    return QStringLiteral("%1 MB").arg(QString::number(static_cast<double>(iBytes) / 1048576.0, 'f', 1));
}
} // namespace memoryfigures
