/*
 * Helpers for the CLI tests: Driver runs loopdesk-cli as a child process with LOOPDESK_SYSFS_ROOT
 * set to its own temporary folder. startPedal hands that same folder to a PedalSim, so the CLI
 * looks for a device where the simulator puts it. finish turns a process into a Run. tree, put,
 * wavBytes and manifestOf build and inspect files on disk, and expectFailure checks the one-line
 * error form.
 */
#pragma once

// loopdesk-cli run as a pedal owner runs it, against the simulated pedal: what the CLI tests
// share.
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace clidriver {

struct Run {
    // -1 remains after a timeout and -2 marks an abnormal exit such as a crash, so neither reads
    // as a real status.
    int iExit = -1;
    QString strOut;
    QString strErr;
};

// Relative path -> SHA-256 of every file below a folder: two trees are the same when these are.
inline QMap<QString, QByteArray> tree(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden files count; folders are not entries, so an empty folder changes nothing.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is left out rather than failing the walk.
        if (file.open(QIODevice::ReadOnly))
            files.insert(path.mid(root.size() + 1),
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

inline void put(const QString& path, const QByteArray& data)
{
    // Parent folders are created first; a failed open writes nothing and reports nothing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// A 16-bit stereo 44100 Hz WAV whose header says `iAnnounced` frames and which holds `iFrames`.
inline QByteArray wavBytes(quint32 iFrames, quint32 iAnnounced)
{
    // Appends the low n bytes of v, least significant first, as RIFF requires.
    const auto le = [](QByteArray& out, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    QByteArray out("RIFF");
    // The RIFF size is 36 plus the data size at four bytes per frame: 100 announced frames give
    // 436.
    le(out, 36 + iAnnounced * 4, 4);
    out.append("WAVEfmt ");
    le(out, 16, 4);
    // PCM, two channels, 44100 Hz, 176400 bytes per second, four-byte blocks, 16 bits per sample.
    le(out, 1, 2);
    le(out, 2, 2);
    le(out, 44100, 4);
    le(out, 44100 * 4, 4);
    le(out, 4, 2);
    le(out, 16, 2);
    out.append("data");
    le(out, iAnnounced * 4, 4);
    // The body holds iFrames × 4 patterned bytes, so when iFrames differs from iAnnounced the
    // header misstates the file's length.
    for (quint32 i = 0; i < iFrames * 4; ++i)
        out.append(static_cast<char>(i * 13));
    return out;
}

inline QJsonObject manifestOf(const QString& folder)
{
    QFile file(folder + QStringLiteral("/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file and text that is not a JSON object both give an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A failure is one line on standard error and a non-zero status.
inline void expectFailure(const Run& run, const char* szContains = nullptr)
{
    // Greater than zero also rules out the -1 and -2 markers set by finish.
    QVERIFY2(run.iExit > 0, qPrintable(run.strErr));
    // Trimmed first so a final newline is not counted as a second line.
    const QStringList lines = run.strErr.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1StringView("loopdesk-cli: ")), qPrintable(lines.first()));
    if (szContains != nullptr)
        QVERIFY2(lines.first().contains(QLatin1StringView(szContains)), qPrintable(lines.first()));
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
        // Parented to m_pOwner so a process never passed to finish is freed with the owner; finish
        // deletes it itself.
        auto* process = new QProcess(m_pOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), sysfs.isEmpty() ? m_sysfs.path() : sysfs);
        process->setProcessEnvironment(env);
        process->start(testenv::binary(QStringLiteral("loopdesk-cli")), args);
        return process;
    }

    static Run finish(QProcess* process, int iTimeoutMs = 30000)
    {
        Run run;
        // On timeout the process is killed and reaped, iExit stays -1, and standard output is
        // still read below.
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

    Run cli(const QStringList& args, const QString& sysfs = QString())
    {
        return finish(startCli(args, sysfs));
    }

    bool startPedal(PedalSim& sim, QStringList args = {})
    {
        // Points the simulator at m_sysfs, the folder startCli hands the CLI.
        args << QStringLiteral("--sysfs") << m_sysfs.path();
        return sim.start(args);
    }

private:
    QObject* m_pOwner;
    QTemporaryDir m_sysfs;
};

} // namespace clidriver
