#pragma once

// loopdesk-cli run as a user runs it, against the simulated pedal when there is one: what the
// tests of its commands share.
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace clidriver {

struct Run {
    int iExit = -1;
    QString strOut;
    QString strErr;
};

inline QJsonObject manifestOf(const QString& folder)
{
    QFile file(folder + QStringLiteral("/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A failure is one line on standard error and a non-zero status.
inline void expectFailure(const Run& run, const char* szContains = nullptr)
{
    QVERIFY2(run.iExit > 0, qPrintable(run.strErr));
    const QStringList lines = run.strErr.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1StringView("loopdesk-cli: ")), qPrintable(lines.first()));
    if (szContains != nullptr)
        QVERIFY2(lines.first().contains(QLatin1StringView(szContains)), qPrintable(lines.first()));
}

// Starts loopdesk-cli with `args`, its environment the test's plus `env`.
inline QProcess* start(
    const QStringList& args, const QProcessEnvironment& env = {}, QObject* pOwner = nullptr)
{
    auto* process = new QProcess(pOwner);
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    process->setProcessEnvironment(all);
    process->start(testenv::binary(QStringLiteral("loopdesk-cli")), args);
    return process;
}

// Waits for a started loopdesk-cli (killed after the timeout) and deletes it.
inline Run finish(QProcess* process, int iTimeoutMs = 30000)
{
    Run run;
    if (!process->waitForFinished(iTimeoutMs)) {
        process->kill();
        process->waitForFinished();
        run.strErr = QStringLiteral("timed out");
    } else {
        run.iExit = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
        run.strErr = QString::fromUtf8(process->readAllStandardError());
    }
    run.strOut = QString::fromUtf8(process->readAllStandardOutput());
    delete process;
    return run;
}

// loopdesk-cli run to its end, with `input` on its standard input.
inline Run run(const QStringList& args, const QProcessEnvironment& env = {}, const QByteArray& input = {},
    int iTimeoutMs = 30000)
{
    QProcess* process = start(args, env);
    process->write(input);
    process->closeWriteChannel();
    return finish(process, iTimeoutMs);
}

// Starts and waits for loopdesk-cli with discovery pointed at one fake sysfs tree.
class Driver {
public:
    explicit Driver(QObject* pOwner)
        : m_pOwner(pOwner)
    {
    }

    QString sysfs() const { return m_sysfs.path(); }

    QProcess* startCli(const QStringList& args, const QString& sysfs = QString())
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), sysfs.isEmpty() ? m_sysfs.path() : sysfs);
        return start(args, env, m_pOwner);
    }

    Run cli(const QStringList& args, const QString& sysfs = QString())
    {
        return finish(startCli(args, sysfs));
    }

    bool startPedal(PedalSim& sim, QStringList args = {})
    {
        args << QStringLiteral("--sysfs") << m_sysfs.path();
        return sim.start(args);
    }

private:
    QObject* m_pOwner;
    QTemporaryDir m_sysfs;
};

} // namespace clidriver
