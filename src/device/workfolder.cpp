/*
 * Supplies the local working folder, looked up once under a mutex and then reused, and builds
 * per-call temporary folders and empty target files below it.
 */
#include "device/workfolder.h"

#include "core/logging.h"
#include "core/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace workfolder {

QString path()
{
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    return strTempDirPath;
}

std::unique_ptr<QTemporaryDir> callFolder()
{
    const QString work = path();
    // path() only remembers the name, so whether it is really a folder is checked on each call.
    if (work.isEmpty() || !QFileInfo(work).isDir()) {
        J_LOG_WARNING("No working folder for the pedal's files");
        return nullptr;
    }
    auto dir = std::make_unique<QTemporaryDir>(work + QStringLiteral("/call-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

bool prepareLocalFile(const QString& strPath)
{
    QFile file(strPath);
    if (file.exists() && !file.remove())
        return false;
    return file.open(QIODevice::WriteOnly);
}

} // namespace workfolder
