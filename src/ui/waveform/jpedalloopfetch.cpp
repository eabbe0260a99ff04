#include "ui/waveform/jpedalloopfetch.h"

#include "core/uniquename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pedalloopfetch {

QString workingPath(const QString& strTempDir, const QString& strDevicePath, bool bInternal)
{
    QString path = strDevicePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype at = path.lastIndexOf(QStringLiteral("Patch"), -1, Qt::CaseInsensitive);
    QString rest = at < 0 ? path : path.mid(at + 5);
    // The rest names a file below the working folder, never one above or beside it.
    QStringList parts;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QStringLiteral("..") && part != QStringLiteral("."))
            parts << part;
    }
    return strTempDir + QLatin1Char('/')
        + (bInternal ? QStringLiteral("Internal") : QStringLiteral("External")) + QLatin1Char('/')
        + parts.join(QLatin1Char('/'));
}

QString targetPath(const QString& strWorkingPath)
{
    const QFileInfo info(strWorkingPath);
    if (!info.exists())
        return strWorkingPath;
    // A copy whose row lost its `temppath`: the new one goes beside it under a fresh name.
    QFile::remove(strWorkingPath);
    const QString folder = info.absolutePath();
    QString name = info.completeBaseName();
    uniquename::getUniqueName(name, folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".wav");
}

} // namespace pedalloopfetch
