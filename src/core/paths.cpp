#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString strAppDirPath;
QString strTempDirPath;

namespace paths {

namespace {
// An XDG base folder: the variable when it holds an absolute path (the rule for these
// variables), else its default below HOME.
QString baseFolder(const char* szVariable, const char* szDefault)
{
    const QString value = qEnvironmentVariable(szVariable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1StringView(szDefault);
}
} // namespace

QString legacyLibraryFolder()
{
    return QDir::homePath() + QStringLiteral("/Velmora/Loopdesk");
}

namespace {
// The organization and application names are given here rather than taken from the application
// object, so that the command line reaches the same store as the window.
const QString kLibraryFolderKey = QStringLiteral("Library/Folder");

QSettings store()
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"));
}

// Worker threads read the folder while the GUI thread may set it.
std::mutex g_keptMutex;
QString g_keptFolder;
} // namespace

QString recordedLibraryFolder()
{
    const QString value = store().value(kLibraryFolderKey).toString();
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

bool recordLibraryFolder(const QString& strFolder)
{
    if (strFolder.isEmpty() || !QDir::isAbsolutePath(strFolder))
        return false;
    QSettings settings = store();
    settings.setValue(kLibraryFolderKey, QDir::cleanPath(strFolder));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void keepLibraryFolderForThisRun(const QString& strFolder)
{
    const std::scoped_lock lock(g_keptMutex);
    g_keptFolder = strFolder.isEmpty() ? QString() : QDir::cleanPath(strFolder);
}

QString libraryFolder()
{
    {
        const std::scoped_lock lock(g_keptMutex);
        if (!g_keptFolder.isEmpty())
            return g_keptFolder;
    }
    if (QString recorded = recordedLibraryFolder(); !recorded.isEmpty())
        return recorded;
    const QString legacy = legacyLibraryFolder();
    if (QFileInfo(legacy).isDir())
        return legacy;
    return baseFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/loopdesk");
}

QString cacheFolder()
{
    return baseFolder("XDG_CACHE_HOME", ".cache") + QStringLiteral("/loopdesk");
}

QString databaseFileName()
{
    return QStringLiteral("Loopdesk.db.sqlite");
}

QString databaseFile()
{
    return QDir::toNativeSeparators(libraryFolder() + QLatin1Char('/') + databaseFileName());
}

QString libraryAudioFolder()
{
    return libraryFolder() + QStringLiteral("/Library");
}

QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QStringLiteral("/loopdesk");
    return cacheFolder();
}

QString logFile()
{
    return baseFolder("XDG_STATE_HOME", ".local/state") + QStringLiteral("/loopdesk/ui.log");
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
