#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

// What identifies a file's contents for a cache: its path, size and modification time. A file
// rewritten in place (normalized, converted) gets a new key.
struct stFileKey {
    QString strPath;
    qint64 iSize = -1;
    qint64 iModifiedMs = -1;

    static stFileKey of(const QString& strPath)
    {
        const QFileInfo info(strPath);
        return {info.absoluteFilePath(), info.exists() ? info.size() : -1,
            info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1};
    }
    bool operator==(const stFileKey&) const = default;
};
