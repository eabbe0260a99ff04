#pragma once

#include <QString>
#include <QTemporaryDir>

// A disk of a few megabytes of its own (a tmpfs mounted on a temporary folder), for what a full
// or read-only disk does. Mounting needs root: a test without one skips.
class SmallDisk {
public:
    explicit SmallDisk(const QString& strSize);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_bMounted; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& strName) const { return m_folder.filePath(strName); }
    // From now on it can only be read.
    bool makeReadOnly();

private:
    QTemporaryDir m_folder;
    bool m_bMounted = false;
};

// Inside a test function: the disk, or a skip when it cannot be had.
#define LOOPDESK_SMALL_DISK(name, size)                                                                      \
    SmallDisk name(QStringLiteral(size));                                                                    \
    if (!name.mounted())                                                                                     \
    QSKIP("mounting a small disk needs root")
