/*
 * Routes Qt messages for the program. installMessageHandler rotates the previous logs, records
 * this run's log path and installs a handler that appends only critical and fatal messages to that
 * file. The enter, exit and message builders format trace lines tagged with time, function, file
 * name and line. beginRun and endRun bracket a run with a marker file, so a marker still present
 * at the next start shows that run never reached endRun. g_verbose starts true, is cleared by
 * installMessageHandler and silenceDebugOutput, and is set again by uninstallMessageHandler.
 */
#include "core/logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTime>
#include <cstdlib>

namespace jlog {

std::atomic<int> iLogLevel {3};

namespace {
std::atomic<bool> g_verbose {true};

// Guards only the log path; the hook opens, appends and closes the file per message so that
// lines from several threads never interleave inside one write.
QMutex g_pathMutex;
QString g_logPath;

QString currentLogPath()
{
    QMutexLocker locker(&g_pathMutex);
    return g_logPath;
}

void appendToLog(const char* prefix, const QString& text)
{
    const QString path = currentLogPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    // A log that cannot be opened drops the message without any report.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(QByteArray(prefix) + text.toUtf8() + '\n');
}
} // namespace

bool verboseOutput()
{
    return g_verbose.load(std::memory_order_relaxed);
}

QString baseName(const char* path)
{
    return QFileInfo(QString::fromUtf8(path)).fileName();
}

QByteArray clockNow()
{
    // Time of day only, such as "14:03:07".
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

QByteArray enterLine(const char* time, const char* function, const char* file, int line)
{
    return QStringLiteral("Enter Time: %1, Function: %2, File: %3, Line: %4")
        .arg(QLatin1StringView(time), QLatin1StringView(function), baseName(file))
        .arg(line)
        .toUtf8();
}

QByteArray exitLine(const char* time, const char* function, const char* file, int line)
{
    return QStringLiteral("Exit  Time: %1, Function: %2, File: %3, Line: %4")
        .arg(QLatin1StringView(time), QLatin1StringView(function), baseName(file))
        .arg(line)
        .toUtf8();
}

QByteArray messageLine(
    const char* time, const char* function, const char* file, int line, const QString& message)
{
    return (QStringLiteral("\"Log   Time: %1, Function: %2, File: %3, Line: %4, Msg: \"\"")
                .arg(QLatin1StringView(time), QLatin1StringView(function), baseName(file))
                .arg(line)
        + message + QLatin1Char('"'))
        .toUtf8();
}

void writeDebug(const QByteArray& line)
{
    qDebug("%s", line.constData());
}

void writeWarning(const QByteArray& line)
{
    qWarning("%s", line.constData());
}

void writeCritical(const QByteArray& line)
{
    qCritical("%s", line.constData());
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    switch (type) {
    case QtFatalMsg:
        appendToLog("Fatal:    ", text);
        // The message is appended first, then the process aborts, so control never falls into the
        // next case.
        std::abort();
    case QtCriticalMsg:
        // Critical messages reach the file only while iLogLevel is above 0; it starts at 3.
        if (iLogLevel.load() > 0)
            appendToLog("Critical: ", text);
        break;
    case QtDebugMsg:
    case QtInfoMsg:
    case QtWarningMsg:
        // Debug, info and warning messages are dropped entirely while this handler is installed.
        break;
    }
}

QString previousLogPath(const QString& strLogPath, int iRunsBack)
{
    // With "app.log" and 2 runs back, this gives "app.log.2".
    return QStringLiteral("%1.%2").arg(strLogPath).arg(iRunsBack);
}

namespace {
QString runMark(const QString& strLogPath)
{
    return strLogPath + QStringLiteral(".running");
}
} // namespace

bool beginRun(const QString& strLogPath)
{
    // Checked before the marker is rewritten, so the answer is about the previous run: true when
    // that run never reached endRun.
    const bool unfinished = QFileInfo::exists(runMark(strLogPath));
    QFile mark(runMark(strLogPath));
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return unfinished;
    // The marker holds this process's id. If the marker cannot be opened, the earlier answer is
    // still returned.
    mark.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    return unfinished;
}

void endRun(const QString& strLogPath)
{
    QFile::remove(runMark(strLogPath));
}

void installMessageHandler(const QString& path)
{
    // The oldest goes; the others move one place back, this run's log starts empty.
    QFile::remove(previousLogPath(path, kKeptLogs));
    // With kKeptLogs of 3, for instance, .3 is removed, .2 becomes .3, .1 becomes .2, and the
    // plain path becomes .1.
    for (int back = kKeptLogs - 1; back >= 1; --back)
        QFile::rename(previousLogPath(path, back), previousLogPath(path, back + 1));
    QFile::rename(path, previousLogPath(path, 1));
    // Removed in case the rename failed, so this run's log starts empty.
    QFile::remove(path);
    {
        QMutexLocker locker(&g_pathMutex);
        g_logPath = path;
    }
    g_verbose.store(false);
    qInstallMessageHandler(messageHandler);
}

void silenceDebugOutput()
{
    g_verbose.store(false);
}

void uninstallMessageHandler()
{
    // Restores Qt's default handler together with verbose output.
    qInstallMessageHandler(nullptr);
    g_verbose.store(true);
}

QString logFilePath()
{
    return currentLogPath();
}

} // namespace jlog
