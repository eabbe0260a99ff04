/*
 * Classifies a loops-table row from its record and tells which local file, if any, its join mark
 * belongs to.
 */
#include "ui/tables/jrowkind.h"

#include <QFileInfo>
#include <QSqlRecord>

namespace {
bool isTrueText(const QVariant& value)
{
    return value.toString() == QLatin1StringView("true");
}

bool hasText(const QVariant& value)
{
    return !value.isNull() && !value.toString().isEmpty();
}

} // namespace

stRowKind stRowKind::fromRecord(const QSqlRecord& record)
{
    stRowKind kind;
    kind.bDeviceRow = hasText(record.value(QStringLiteral("deviceid")));
    kind.bListRow = hasText(record.value(QStringLiteral("tarvolistid")));
    kind.bValid = isTrueText(record.value(QStringLiteral("isvalid")));
    kind.strFilePath = record.value(QStringLiteral("filepath")).toString();
    kind.strWorkingCopy = record.value(QStringLiteral("temppath")).toString();
    return kind;
}

QString stRowKind::joinFile() const
{
    // A pedal row counts only when its slot is filled and its working copy exists here; its own
    // path is on the pedal.
    if (bDeviceRow)
        return bValid && localFileExists(strWorkingCopy) ? strWorkingCopy : QString();
    return needsLocalFile() && localFileExists(strFilePath) ? strFilePath : QString();
}

bool localFileExists(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    const QFileInfo info(strPath);
    // A directory at the path does not count as a file.
    return info.exists() && !info.isDir();
}
