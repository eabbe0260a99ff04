#include "core/paths.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString strAppDirPath;
QString strTempDirPath;

namespace paths {

QString libraryFolder()
{
    return QDir::homePath() + QStringLiteral("/Velmora/Loopdesk");
}

QString databaseFile()
{
    return QDir::toNativeSeparators(libraryFolder() + QStringLiteral("/Loopdesk.db.sqlite"));
}

QString libraryAudioFolder()
{
    return libraryFolder() + QStringLiteral("/Library");
}

QString lockFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Loopdesk");
}

QString logFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share/Loopdesk");
    return base + QStringLiteral("/ui.log");
}

namespace {
// True when `path` is a real folder (not a link) owned by us with no access for others.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Creates `path` with mode 0700 unless it exists; true when it is then a private folder.
bool ensurePrivateFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}
} // namespace

QString privateTempFolder()
{
    const QByteArray base = QFile::encodeName(QDir::tempPath());
    const QByteArray userFolder = base + "/Velmora-" + QByteArray::number(::getuid());
    const QByteArray folder = userFolder + "/Loopdesk";
    if (ensurePrivateFolder(userFolder) && ensurePrivateFolder(folder))
        return QFile::decodeName(folder);

    // Someone else holds the fixed path: work in a fresh private folder instead.
    QByteArray templ = base + "/Loopdesk-XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr)
        return QFile::decodeName(templ);
    return QString();
}

} // namespace paths
