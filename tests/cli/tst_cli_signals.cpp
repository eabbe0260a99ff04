// Ctrl+C, a closed terminal and a polite kill while loopdesk-cli works: a write to the pedal
// finishes the slot in hand and exits with 128 + the signal; a file command leaves no partial
// output and dies of the signal, so that a shell loop around it stops too.
#include "support/audiofixture.h"
#include "support/clidriver.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <csignal>
#include <numbers>

#include <signal.h>

using namespace clidriver;

namespace {
// Polls until `ready` holds, at most `iMs`.
bool waitFor(const std::function<bool()>& ready, int iMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > iMs)
            return false;
        QThread::usleep(500);
    }
    return true;
}
} // namespace

class TestCliSignals : public QObject {
    Q_OBJECT
    Driver m_driver {this};
    QTemporaryDir m_work;

private Q_SLOTS:
    void pedalWriteFinishesTheSlot_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("status");
        QTest::newRow("Ctrl+C") << int(SIGINT) << 130;
        QTest::newRow("kill") << int(SIGTERM) << 143;
        QTest::newRow("terminal closed") << int(SIGHUP) << 129;
    }
    void pedalWriteFinishesTheSlot()
    {
        QFETCH(int, sig);
        QFETCH(int, status);
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}),
            qPrintable(sim.errors()));
        // A slow line, so that the signal comes while the new loop goes over it.
        QCOMPARE(sim.command(QStringLiteral("chunk 512 1")), QStringLiteral("ok"));
        const QString input = m_work.filePath(QStringLiteral("new.wav"));
        const QByteArray loop = testfiles::pedalWav(44100, 0, 2, 44100);
        testfiles::put(input, loop);
        const QString slot = sim.internalFolder() + QStringLiteral("/Patch02");
        QProcess* push = m_driver.startCli({QStringLiteral("push"), input, QStringLiteral("2")});
        // The old loop is kept and the slot emptied before the new one is written.
        QVERIFY(waitFor([&] { return !QFileInfo::exists(slot + QStringLiteral("/patch.xml")); }));
        QCOMPARE(::kill(static_cast<pid_t>(push->processId()), sig), 0);
        const Run run = finish(push, 60000);
        QCOMPARE(run.iExit, status);
        QVERIFY2(run.strErr.contains(QStringLiteral("stopping once the slot being written is whole")),
            qPrintable(run.strErr));
        QVERIFY2(run.strOut.contains(QStringLiteral("Wrote ")), qPrintable(run.strOut));
        QCOMPARE(testfiles::contents(slot + QStringLiteral("/PhraseA/phrase.wav")), loop);
        QVERIFY(QFileInfo::exists(slot + QStringLiteral("/patch.xml")));
        QVERIFY(QFileInfo::exists(slot + QStringLiteral("/PhraseA/phrase.xml")));
    }

    // Killed outright (kill -9) while writing into an empty slot: nothing handles it, but the
    // write was recorded before its first byte, so the next command proves the part is its own,
    // keeps it in a snapshot and removes it; sync never offers it as a loop.
    void killedWriteIntoAnEmptySlotIsRemovedNextTime()
    {
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--no-card")}),
            qPrintable(sim.errors()));
        QCOMPARE(sim.command(QStringLiteral("chunk 512 1")), QStringLiteral("ok"));
        const QString input = m_work.filePath(QStringLiteral("killed.wav"));
        testfiles::put(input, testfiles::pedalWav(88200, 3, 2, 44100));
        const QString slot = sim.internalFolder() + QStringLiteral("/Patch05");
        QProcess* push = m_driver.startCli({QStringLiteral("push"), input, QStringLiteral("5")});
        QVERIFY(waitFor([&] { return QFileInfo(slot + QStringLiteral("/PhraseA/phrase.wav")).size() > 0; }));
        QCOMPARE(::kill(static_cast<pid_t>(push->processId()), SIGKILL), 0);
        QVERIFY(push->waitForFinished(10000));
        delete push;
        QVERIFY(QFileInfo::exists(slot + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(sim.command(QStringLiteral("chunk 0")), QStringLiteral("ok"));

        const Run next = m_driver.cli({QStringLiteral("ls"), QStringLiteral("--json")});
        QVERIFY2(next.iExit == 0, qPrintable(next.strErr));
        QVERIFY2(next.strErr.contains(QStringLiteral("removed what an interrupted write had left there")),
            qPrintable(next.strErr));
        QVERIFY(!QFileInfo::exists(slot));
        const Run snapshots = m_driver.cli({QStringLiteral("snapshots"), QStringLiteral("--json")});
        bool kept = false;
        for (const QJsonValue& set : QJsonDocument::fromJson(snapshots.strOut.toUtf8())
                                         .object()
                                         .value(QStringLiteral("snapshots"))
                                         .toArray())
            kept = kept
                || (set.toObject().value(QStringLiteral("reason")).toString()
                        == QStringLiteral("clean-up of an interrupted write")
                    && set.toObject()
                            .value(QStringLiteral("slots"))
                            .toArray()
                            .first()
                            .toObject()
                            .value(QStringLiteral("slot"))
                            .toInt()
                        == 5);
        QVERIFY2(kept, qPrintable(snapshots.strOut));
        // The two seeded loops stay.
        QVERIFY(QFileInfo::exists(sim.internalFolder() + QStringLiteral("/Patch01/PhraseA/phrase.wav")));
        QVERIFY(QFileInfo::exists(sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.wav")));
    }

    void fileCommandDiesOfTheSignal()
    {
        // Half a minute at 96 kHz: long enough to be stopped half-way.
        const QString input = m_work.filePath(QStringLiteral("long.wav"));
        QVERIFY(audiofixture::write(input,
            audiofixture::make(96000, 2, 96000 * 30,
                [](long long i, int c) {
                    return static_cast<float>(
                        0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 96000.0 + c));
                }),
            SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        const QString folder = m_work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        QProcess* convert = start({QStringLiteral("convert"), input, folder + QStringLiteral("/out.flac"),
            QStringLiteral("--rate"), QStringLiteral("44100")});
        // Its output is being written beside the target.
        QVERIFY(waitFor([&] { return !QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty(); }));
        QCOMPARE(::kill(static_cast<pid_t>(convert->processId()), SIGINT), 0);
        QVERIFY(convert->waitForFinished(30000));
        QCOMPARE(convert->exitStatus(), QProcess::CrashExit);
        QCOMPARE(convert->exitCode(), int(SIGINT));
        delete convert;
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

LOOPDESK_TEST_MAIN(TestCliSignals)
#include "tst_cli_signals.moc"
