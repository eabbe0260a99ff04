/*
 * Runs the pedal simulator as a child process and talks to it one line at a time over its standard
 * input and output. start() stops any earlier process, launches a new one and reads its first
 * line, which is the device path. command() writes one line and reads one answer. Every wait ends
 * at a deadline. stop() first asks the process to quit and kills it only if it stays running.
 * bracketProblem() only reads a trace file and needs no process.
 */
#include "support/pedalsim.h"

#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

PedalSim::PedalSim()
    : m_root(QDir::tempPath() + QStringLiteral("/pedalsim-XXXXXX"))
{
}

PedalSim::~PedalSim()
{
    stop();
}

bool PedalSim::start(const QStringList& lstArguments)
{
    // Because any running process is stopped first, start() can be called again to restart the
    // simulator.
    stop();
    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args {QStringLiteral("--quit-on-eof"), QStringLiteral("--root"), m_root.path()};
    args += lstArguments;
    m_pProcess->start(testenv::binary(QStringLiteral("loopdesk-pedal-sim")), args);
    // Seeding 400 slots on a machine busy with other builds takes seconds: wait for them.
    if (!m_pProcess->waitForStarted(15000))
        return false;
    // Any first line that does not begin with '/' counts as a failed start. This includes the
    // empty text returned on a timeout or an early exit.
    m_strDevicePath = readLine(20000);
    return m_strDevicePath.startsWith(QLatin1Char('/'));
}

void PedalSim::stop()
{
    if (!m_pProcess)
        return;
    if (m_pProcess->state() != QProcess::NotRunning) {
        // The process is asked to quit on standard input, and that channel is then closed. It is
        // killed only if it is still running after 3 s.
        m_pProcess->write("quit\n");
        m_pProcess->closeWriteChannel();
        if (!m_pProcess->waitForFinished(3000)) {
            m_pProcess->kill();
            m_pProcess->waitForFinished(3000);
        }
    }
    m_pProcess.reset();
}

bool PedalSim::running() const
{
    return m_pProcess && m_pProcess->state() == QProcess::Running;
}

QString PedalSim::readLine(int iTimeoutMs)
{
    const QDeadlineTimer deadline(iTimeoutMs);
    while (!m_pProcess->canReadLine()) {
        if (deadline.hasExpired() || m_pProcess->state() == QProcess::NotRunning)
            return {};
        // The wait is never longer than the time left, and never shorter than 1 ms.
        m_pProcess->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_pProcess->readLine()).trimmed();
}

QString PedalSim::command(const QString& strLine, int iTimeoutMs)
{
    if (!running())
        return {};
    m_pProcess->write(strLine.toUtf8() + '\n');
    m_pProcess->waitForBytesWritten(iTimeoutMs);
    const QString answer = readLine(iTimeoutMs);
    // For a "replug" command, an answer such as "ok /a/b" gives "/a/b" through mid(3), and that
    // becomes the new device path.
    if (strLine.startsWith(QLatin1String("replug")) && answer.startsWith(QLatin1String("ok /")))
        m_strDevicePath = answer.mid(3);
    return answer;
}

QString PedalSim::errors()
{
    return m_pProcess ? QString::fromUtf8(m_pProcess->readAllStandardError()) : QString();
}

int PedalSim::answered()
{
    const QString status = command(QStringLiteral("status"));
    // The value is read after the 9 characters of "answered=". For example, "ok answered=12 x"
    // gives "12 x", and its first word is 12. The result is -1 if the answer is not "ok", the key
    // is missing or the value is not a number.
    const qsizetype at = status.indexOf(QLatin1StringView("answered="));
    if (!status.startsWith(QLatin1StringView("ok")) || at < 0)
        return -1;
    bool ok = false;
    const int count = status.mid(at + 9).section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? count : -1;
}

QString PedalSim::bracketProblem(const QString& strTrace, int iMinChanges, bool bOpenAllowed)
{
    QFile file(strTrace);
    // A missing trace is accepted only when no changes are required.
    if (!file.open(QIODevice::ReadOnly))
        return iMinChanges == 0 ? QString() : QStringLiteral("no trace written");
    int depth = 0;
    int changes = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line == "begin") {
            ++depth;
        } else if (line == "end") {
            --depth;
        } else if (line.startsWith("0 ")) {
            return QStringLiteral("a change outside the loop-update commands: ") + QString::fromUtf8(line);
        } else {
            ++changes;
        }
    }
    // Any nonzero depth is reported, including a negative one from extra "end" lines. The only
    // exception is depth 1 when bOpenAllowed is set.
    if (depth != 0 && !(bOpenAllowed && depth == 1))
        return QStringLiteral("%1 loop-update brackets left open").arg(depth);
    if (changes < iMinChanges)
        return QStringLiteral("%1 changes, expected at least %2").arg(changes).arg(iMinChanges);
    return {};
}
