/*
 * Gives a test a tmpfs of the requested size, mounted on a private temporary folder and unmounted
 * on destruction, that can be remounted read-only; each step succeeds only when mount or umount
 * exits with 0.
 */
#include "support/smalldisk.h"

#include <QProcess>

SmallDisk::SmallDisk(const QString& strSize)
{
    m_bMounted = m_folder.isValid()
        && QProcess::execute(QStringLiteral("mount"),
               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                   QStringLiteral("size=") + strSize, QStringLiteral("tmpfs"), m_folder.path()})
            == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_bMounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder.path()});
}

bool SmallDisk::makeReadOnly()
{
    return QProcess::execute(
               QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), path()})
        == 0;
}
