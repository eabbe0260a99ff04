#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace testenv {
namespace {
QString g_home;
}

void isolate()
{
    // Lives until the process ends; removed then by QTemporaryDir.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/loopdesk-test-XXXXXX"));
    g_home = root.path() + QStringLiteral("/home");
    const QString runtime = root.path() + QStringLiteral("/runtime");
    const QString tmp = root.path() + QStringLiteral("/tmp");
    for (const QString& folder : {g_home, runtime, tmp})
        QDir().mkpath(folder);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ::setenv("HOME", qPrintable(g_home), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(g_home + QStringLiteral("/.config")), 1);
    ::setenv("XDG_DATA_HOME", qPrintable(g_home + QStringLiteral("/.local/share")), 1);
    ::setenv("XDG_CACHE_HOME", qPrintable(g_home + QStringLiteral("/.cache")), 1);
    ::setenv("XDG_STATE_HOME", qPrintable(g_home + QStringLiteral("/.local/state")), 1);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(runtime), 1);
    ::setenv("TMPDIR", qPrintable(tmp), 1);
    // A pedal detected by a test's main window starts the firmware check: it fails at once on
    // this missing file instead of reaching for the maker's server. Tests that test the check
    // point it at their own server.
    ::setenv("LOOPDESK_UPDATE_URL",
        qPrintable(root.path() + QStringLiteral("/no-update-server/UpdateTargets.xml")), 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

QString home()
{
    return g_home;
}

QString binary(const QString& strName)
{
    return qEnvironmentVariable("LOOPDESK_BIN_DIR") + QLatin1Char('/') + strName;
}

QString sourcePath(const QString& strRelative)
{
    return qEnvironmentVariable("LOOPDESK_SOURCE_DIR") + QLatin1Char('/') + strRelative;
}

QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace testenv
