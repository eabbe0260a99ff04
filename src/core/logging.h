#pragma once

// The fixed shapes of the program's log lines and the message hook that writes "ui.log".
//
// Every source file traces with J_TRACE() (an entry line now, an exit line when the scope ends)
// and writes messages with J_LOG_DEBUG / J_LOG_WARNING. The time field is the build time of the
// source file, not the time of the event: it tells which build wrote a line.

#include <QString>
#include <QtGlobal>
#include <atomic>

namespace jlog {

// Process-wide log level; critical messages reach the log file only while it is above 0.
extern std::atomic<int> iLogLevel;

// False once the message hook is installed: debug and warning lines then go nowhere, so the
// macros skip formatting them at all.
bool verboseOutput();

QString baseName(const char* path);
// The time field of a line made now ("HH:mm:ss").
QByteArray clockNow();

QByteArray enterLine(const char* time, const char* function, const char* file, int line);
QByteArray exitLine(const char* time, const char* function, const char* file, int line);
// The message header: "Log   Time: ..., Msg: " wrapped as the log format wants it, followed by
// the message text.
QByteArray messageLine(
    const char* time, const char* function, const char* file, int line, const QString& message);

void writeDebug(const QByteArray& line);
void writeWarning(const QByteArray& line);
void writeCritical(const QByteArray& line);

// The message hook: appends critical and fatal messages to the log file, drops the rest.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
// Moves the logs of earlier runs along and installs messageHandler writing to `path` afresh.
void installMessageHandler(const QString& path);
// The logs of the runs before, newest first: the log's path with ".1" to ".4"; the hook moves
// them along each time it is installed, so that the last five runs' logs are kept.
constexpr int kKeptLogs = 4;
QString previousLogPath(const QString& strLogPath, int iRunsBack = 1);
// A mark beside the log while the program runs, removed at an orderly end: true when the run
// before left it behind (it crashed or was killed), so that its log can be offered.
bool beginRun(const QString& strLogPath);
void endRun(const QString& strLogPath);
// Stops formatting debug and warning lines at all (headless tools that show none of them).
void silenceDebugOutput();
// Restores Qt's default output (tests use it to undo installMessageHandler).
void uninstallMessageHandler();
QString logFilePath();

class TraceScope {
public:
    TraceScope(const char* function, const char* file, int line)
        : m_function(function)
        , m_file(file)
        , m_line(line)
    {
        if (verboseOutput())
            writeDebug(enterLine(clockNow().constData(), m_function, m_file, m_line));
    }
    ~TraceScope()
    {
        if (verboseOutput())
            writeDebug(exitLine(clockNow().constData(), m_function, m_file, m_line));
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* m_function;
    const char* m_file;
    int m_line;
};

} // namespace jlog

#define J_TRACE() const jlog::TraceScope jTraceScope_(__func__, __FILE__, __LINE__)

#define J_LOG_DEBUG(...)                                                                                     \
    do {                                                                                                     \
        if (jlog::verboseOutput())                                                                           \
            jlog::writeDebug(jlog::messageLine(jlog::clockNow().constData(), __func__, __FILE__, __LINE__,   \
                QString::asprintf(__VA_ARGS__)));                                                            \
    } while (false)

#define J_LOG_WARNING(...)                                                                                   \
    do {                                                                                                     \
        if (jlog::verboseOutput())                                                                           \
            jlog::writeWarning(jlog::messageLine(jlog::clockNow().constData(), __func__, __FILE__, __LINE__, \
                QString::asprintf(__VA_ARGS__)));                                                            \
    } while (false)

#define J_LOG_CRITICAL(...)                                                                                  \
    jlog::writeCritical(jlog::messageLine(                                                                   \
        jlog::clockNow().constData(), __func__, __FILE__, __LINE__, QString::asprintf(__VA_ARGS__)))
