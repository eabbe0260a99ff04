/*
 * Exercises the pedal client against a simulated pedal over a pseudo-terminal. Each test opens a
 * SimConnection, sets delays or faults through sim.command, then checks the client's return codes
 * (0 for success, -1 for failure, and 1 for some ReadFileData refusals), its log lines and the
 * fields of the simulator's status line. answeredCount and statusField parse that line, so the
 * number of exchanges a transfer made and the files left open on the pedal can be checked. Timed
 * cases bound the result with QElapsedTimer, and QTRY macros wait for what arrives later.
 */
#include "linktestutil.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using testfiles::contents;

namespace {

// Remote paths are built by appending a name directly, as in kInternal plus slow.wav, while local
// paths into the simulator's folder go through internalFolder() with a slash.
const QString kInternal = QString::fromLatin1(PedalSim::kInternalBase);

// Seeded, so a given seed always gives the same bytes and a failing run can be repeated exactly.
QByteArray randomBytes(qsizetype n, quint32 iSeed)
{
    QRandomGenerator gen(iSeed);
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(gen.bounded(256));
    return out;
}

// Creates the missing parent folders first; true only if the file opened and every byte was
// written.
bool writeFile(const QString& strPath, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

int answeredCount(PedalSim& sim)
{
    const QString status = sim.command(QStringLiteral("status"));
    // 9 is the length of "answered=": for a status like "answered=12 open-files=0", mid gives "12
    // open-files=0" and the first space-separated part is "12".
    const qsizetype i = status.indexOf(QLatin1String("answered="));
    return status.mid(i + 9).section(QLatin1Char(' '), 0, 0).toInt();
}

QString statusField(PedalSim& sim, const QString& strField)
{
    const QString status = sim.command(QStringLiteral("status"));
    // Same parsing for any field name, skipping the name and its '=' sign.
    const qsizetype i = status.indexOf(strField + QLatin1Char('='));
    return status.mid(i + strField.size() + 1).section(QLatin1Char(' '), 0, 0);
}

// Counts listener callbacks; atomics so the test can read the counts while the callbacks update
// them.
struct Recorder : ZentrelClientListener {
    std::atomic<int> iEvents {0};
    std::atomic<int> iChanges {0};
    void zentrelEvent(qint32, qint64) override { ++iEvents; }
    void propertyChanged(const QList<quint16>&, quint16 sKey, qint32) override
    {
        // Only changes to key 5 are counted; the async fault row expects ten of them.
        if (sKey == 5)
            ++iChanges;
    }
};

} // namespace

class TestClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whoAmIAndProperties()
    {
        SimConnection c;
        QVERIFY2(
            c.connect({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro")}), qPrintable(c.sim.errors()));
        ZentrelClient::sDeviceInfo info;
        QCOMPARE(c.client.RequestDeviceInfo(&info), 0);
        QCOMPARE(info.name, QStringLiteral("Tarvo Kiro"));
        // The device info must carry a non-empty guid as well as the model's name.
        QVERIFY(!info.guid.isEmpty());

        qint32 iChannels = 0;
        QCOMPARE(c.client.GetProperty({}, 7, &iChannels), 0);
        // With this model key 7 reads 1; the simulator started without --model answers 2 elsewhere
        // in this file.
        QCOMPARE(iChannels, 1);
        QString strBase;
        QCOMPARE(c.client.GetProperty({}, 0x800B, &strBase), 0);
        QCOMPARE(strBase, kInternal);
        // The value's type follows the key: asking for the other type fails.
        QCOMPARE(c.client.GetProperty({}, 0x800B, &iChannels), -1);
        QCOMPARE(c.client.GetProperty({}, 7, &strBase), -1);

        // A name with non-ASCII letters survives the round trip.
        const QString strName = QStringLiteral("P\u00e9dale \u00c4 \u266b");
        // Written through key 0x8009, then read back by GetProperties with all other keys.
        QCOMPARE(c.client.SetProperty({}, 0x8009, strName), 0);
        QMap<quint16, qint32> ints;
        QMap<quint16, QString> texts;
        QCOMPARE(c.client.GetProperties({}, &ints, &texts), 0);
        QCOMPARE(texts.value(0x8009), strName);
        QVERIFY(texts.value(0x800C).endsWith(QLatin1Char('/')));
        QCOMPARE(ints.value(5), 1);
        // Key 10 must not exceed key 11, and key 11 must be positive.
        QVERIFY(ints.value(11) > 0 && ints.value(10) <= ints.value(11));

        QCOMPARE(c.sim.command(QStringLiteral("card off")), QStringLiteral("ok"));
        qint32 iCard = -1;
        // After card off, key 5 reads 0 where it read 1 before.
        QCOMPARE(c.client.GetProperty({}, 5, &iCard), 0);
        QCOMPARE(iCard, 0);
        QCOMPARE(c.client.IssueCommand(CommandIDs::eBeginLoopUpdate, 0), 0);
        // The begin command must show in the simulator's status before the end command is sent.
        QCOMPARE(statusField(c.sim, QStringLiteral("loop-update")), QStringLiteral("1"));
        QCOMPARE(c.client.IssueCommand(CommandIDs::eEndLoopUpdate, 0), 0);
        // A text value for the integer key 7 is refused, as the mixed reads above are.
        QCOMPARE(c.client.SetProperty({}, 7, QStringLiteral("3")), -1);
    }

    void notConnectedAndFailures()
    {
        // Created before the client so the log sink is in place for the client's first message.
        LogCapture log;
        ZentrelClient idle;
        // An unconnected client fails at once with -1 and logs why.
        QCOMPARE(idle.RequestDeviceInfo(nullptr), -1);
        QVERIFY(log.contains(QStringLiteral("Not connected.")));

        SimConnection c;
        QVERIFY(c.connect());
        qint64 iHandle = 0;
        QCOMPARE(c.client.OpenRemoteFile(
                     kInternal + QStringLiteral("missing.wav"), FileOpenRequest::eRead, &iHandle),
            -1);
        QVERIFY(log.contains(QStringLiteral("Cannot open file serial# ")));
        // Paths that leave the pedal's folders are refused by the pedal, not served.
        QCOMPARE(c.client.GetFolderContents(QStringLiteral("/mnt/../../etc"), nullptr, nullptr), -1);
    }

    void timeoutThenStaleResponseIsNeverAccepted()
    {
        LogCapture log;
        SimConnection c;
        QVERIFY(c.connect());
        // The pedal now answers after 300 ms, three times the 100 ms limit of the next exchange.
        QCOMPARE(c.sim.command(QStringLiteral("delay 300")), QStringLiteral("ok"));
        WhoAmIRequest late;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.client.SendAndReceiveRequest(late, 100));
        // The timed-out exchange returns well before the delayed answer could matter.
        QVERIFY(timer.elapsed() < 1000);
        // The log names the serial number of the exchange that timed out.
        QVERIFY(log.contains(QStringLiteral("Timeout on serial # %1").arg(late.serialNumber())));
        QCOMPARE(c.sim.command(QStringLiteral("delay 0")), QStringLiteral("ok"));
        // The late answer arrives while this exchange waits: it is discarded, and the exchange
        // still gets its own answer.
        qint32 iChannels = 0;
        QCOMPARE(c.client.GetProperty({}, 7, &iChannels), 0);
        // The value is the real answer to this request, not the late answer to the WhoAmI request.
        QCOMPARE(iChannels, 2);
        // Either log line shows the late answer came and was set aside; it is waited for up to 5
        // s.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("got %1,").arg(late.serialNumber()))
                || log.contains(QStringLiteral("Dropping a stale response.")),
            5000);
        QCOMPARE(c.client.GetProperty({}, 7, &iChannels), 0);
        QCOMPARE(iChannels, 2);
    }

    void silentPedalTimesOut()
    {
        LogCapture log;
        SimConnection c;
        // The simulator never answers WhoAmI, so device info waits out its timeout.
        QVERIFY(c.connect({QStringLiteral("--no-whoami")}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(c.client.RequestDeviceInfo(nullptr), -1);
        // Failing only after at least 900 ms shows the client waited instead of giving up early.
        QVERIFY(timer.elapsed() >= 900);
        QVERIFY(log.contains(QStringLiteral("Timeout on serial # ")));
        qint32 i = 0;
        // Other requests are still answered, so one unanswered exchange does not break the line.
        QCOMPARE(c.client.GetProperty({}, 15, &i), 0);
    }

    // A slow line: every answer of a read takes longer than the time limit, yet bytes keep coming.
    void slowLineFinishesReads()
    {
        SimConnection c;
        QVERIFY(c.connect());
        // 100 bytes more than a block, so the read needs two blocks.
        const QByteArray data = randomBytes(zentrelwire::kMaxDataPerBlock + 100, 7);
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/slow.wav"), data));
        // About 7 KB/s: a full block's answer needs more than a second.
        QCOMPARE(c.sim.command(QStringLiteral("chunk 7 1")), QStringLiteral("ok"));
        QByteArray block;
        // 1 << 20 is 1 MiB, far above the file's size, so only the slow line is tested.
        QCOMPARE(c.client.ReadFileData(kInternal + QStringLiteral("slow.wav"), block, 1 << 20), 0);
        QCOMPARE(block, data);
        // No file may stay open on the pedal once the read is done.
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
    }

    // An answer trickled too slowly to ever finish keeps the exchange past its silence limit, but
    // not beyond the cap on a whole answer.
    void endlessTrickleIsCapped()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QCOMPARE(c.sim.command(QStringLiteral("chunk 1 40")), QStringLiteral("ok"));
        constexpr int iLimitMs = 100;
        // The cap is the limit times kMaxAnswerTimeFactor; the exchange must end no more than 50
        // ms before it and less than a second after it.
        constexpr qint64 iCapMs = qint64(iLimitMs) * ZentrelClient::kMaxAnswerTimeFactor;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!c.client.SendAndReceiveRequest(WhoAmIRequest(), iLimitMs));
        const qint64 iElapsed = timer.elapsed();
        // The error is read through the class, right after the failed exchange on this thread.
        QCOMPARE(ZentrelClient::lastError(), ZentrelClient::eExchangeError::eTimeout);
        QVERIFY2(iElapsed >= iCapMs - 50 && iElapsed < iCapMs + 1000, qPrintable(QString::number(iElapsed)));
    }

    // Transport faults: every exchange still pairs with its own answer.
    void faultyTransport_data()
    {
        QTest::addColumn<QString>("fault");
        // Each fault name is sent to the simulator as a command as it stands.
        QTest::newRow("one byte at a time") << QStringLiteral("trickle");
        QTest::newRow("answers twice") << QStringLiteral("twice");
        QTest::newRow("invalid header first") << QStringLiteral("garbage");
        QTest::newRow("notifications between") << QStringLiteral("async");
    }
    void faultyTransport()
    {
        QFETCH(QString, fault);
        SimConnection c;
        QVERIFY(c.connect());
        Recorder recorder;
        c.client.addListener(&recorder);
        QCOMPARE(c.sim.command(fault), QStringLiteral("ok"));
        // Five rounds of two exchanges; each answer has to match its own request under the fault.
        for (int i = 0; i < 5; ++i) {
            ZentrelClient::sDeviceInfo info;
            QCOMPARE(c.client.RequestDeviceInfo(&info), 0);
            QCOMPARE(info.name, QStringLiteral("Tarvo Kiro ZR"));
            QString strBase;
            QCOMPARE(c.client.GetProperty({}, 0x800C, &strBase), 0);
            QCOMPARE(strBase, QString::fromLatin1(PedalSim::kCardBase));
        }
        if (fault == QLatin1String("async")) {
            // Only the async row sends notifications; exactly ten events and ten changes of key 5
            // must reach the listener, each waited for up to 2 s.
            QTRY_COMPARE_WITH_TIMEOUT(recorder.iEvents.load(), 10, 2000);
            QTRY_COMPARE_WITH_TIMEOUT(recorder.iChanges.load(), 10, 2000);
        }
        // Removed before the recorder goes out of scope, since it is declared after the connection
        // and is destroyed first.
        c.client.removeListener(&recorder);
    }

    void droppedResponseFailsOnlyItsExchange()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QCOMPARE(c.sim.command(QStringLiteral("drop 2")), QStringLiteral("ok"));
        qint32 i = 0;
        // With drop 2 only the second exchange fails; the first and the third are answered.
        QCOMPARE(c.client.GetProperty({}, 7, &i), 0);
        QCOMPARE(c.client.GetProperty({}, 7, &i), -1);
        QCOMPARE(c.client.GetProperty({}, 7, &i), 0);
    }

    // Stray answers pile up only to the queue's bound, and the next exchange still works.
    void responseFloodIsBounded()
    {
        SimConnection c;
        QVERIFY(c.connect());
        // The simulator sends 20000 answers nobody asked for.
        QCOMPARE(c.sim.command(QStringLiteral("flood 20000")), QStringLiteral("ok"));
        qint32 i = 0;
        QCOMPARE(c.client.GetProperty({}, 7, &i), 0);
        QElapsedTimer flood;
        flood.start();
        while (flood.elapsed() < 1000) {
            // Polled every 10 ms for a second: the client's queue never holds more than
            // kMaxMessages.
            QVERIFY2(c.client.queuedResponses() <= ZentrelRxMessageQueue::kMaxMessages,
                qPrintable(QString::number(c.client.queuedResponses())));
            QTest::qWait(10);
        }
        // While strays still arrive a real answer may be dropped with them; once they stop,
        // exchanges work again.
        QTRY_VERIFY_WITH_TIMEOUT(c.client.GetProperty({}, 7, &i) == 0, 10000);
        QCOMPARE(i, 2);
    }

    // Sizes the pedal or a caller gets wrong are refused with an error, never cut short.
    void sizeLimitsAreChecks()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QTemporaryDir local;
        QVERIFY(writeFile(local.filePath(QStringLiteral("f.bin")), randomBytes(20000, 3)));
        QCOMPARE(c.client.SendLocalFile(
                     local.filePath(QStringLiteral("f.bin")), kInternal + QStringLiteral("f.bin"), {}),
            0);
        QByteArray block;
        // A limit of 19999 for a 20000-byte file is one byte short: the read returns 1 and leaves
        // the block empty instead of cutting the data short.
        QCOMPARE(c.client.ReadFileData(kInternal + QStringLiteral("f.bin"), block, 19999), 1);
        QVERIFY(block.isEmpty());
        QCOMPARE(c.client.GetRemoteFile(
                     kInternal + QStringLiteral("f.bin"), local.filePath(QStringLiteral("g.bin")), {}, 100),
            -1);
        // A limit equal to the size, 20000, is accepted, so the bound is inclusive.
        QCOMPARE(c.client.ReadFileData(kInternal + QStringLiteral("f.bin"), block, 20000), 0);

        qint64 handle = 0;
        QCOMPARE(
            c.client.OpenRemoteFile(kInternal + QStringLiteral("w.bin"), FileOpenRequest::eWrite, &handle),
            0);
        const QByteArray tooMuch(zentrelwire::kMaxDataPerBlock + 1, 'x');
        // One byte over a block is refused with -1 and nothing is written.
        QCOMPARE(c.client.WriteRemoteFile(handle, tooMuch.constData(), int(tooMuch.size())), -1);
        QCOMPARE(c.client.WriteRemoteFile(handle, tooMuch.constData(), zentrelwire::kMaxDataPerBlock), 0);
        QCOMPARE(c.client.CloseRemoteFile(handle), 0);
        // The file holds exactly one block, so the refused write added nothing and the accepted
        // one was not cut short.
        QCOMPARE(QFileInfo(c.sim.internalFolder() + QStringLiteral("/w.bin")).size(),
            qint64(zentrelwire::kMaxDataPerBlock));
    }

    // A hung-up line fails the waiting exchange and every new one at once.
    void hangUpFailsExchangesAtOnce()
    {
        SimConnection c;
        QVERIFY(c.connect());
        // The answer is held back for 3 s while the copy below may wait up to 10 s.
        QCOMPARE(c.sim.command(QStringLiteral("delay 3000")), QStringLiteral("ok"));
        const int answered = c.sim.answered();
        QVERIFY(answered >= 0);
        QElapsedTimer timer;
        timer.start();
        int result = 0;
        // The copy runs on its own thread so this thread can unplug the line meanwhile; result is
        // read only after wait returns.
        std::unique_ptr<QThread> waiting(QThread::create([&] {
            result = c.client.Copy(
                kInternal + QStringLiteral("a"), kInternal + QStringLiteral("b"), false, 10000);
        }));
        waiting->start();
        // The pedal has the request and holds its answer back: the exchange is waiting.
        QTRY_VERIFY_WITH_TIMEOUT(c.sim.answered() > answered, 5000);
        QCOMPARE(c.sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        // The waiting exchange ends within 2 s of the unplug, not after the 3 s delay or the 10 s
        // timeout.
        QVERIFY(waiting->wait(2000));
        QCOMPARE(result, -1);
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(c.client.lineLost());
        timer.restart();
        // A new exchange on the lost line fails without sending.
        QCOMPARE(c.client.RequestDeviceInfo(nullptr), -1);
        // At once: well inside the timeout it would otherwise wait out.
        QVERIFY2(timer.elapsed() < ZentrelClient::kDefaultTimeoutMs / 2,
            qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(ZentrelClient::lastError(), ZentrelClient::eExchangeError::eLineLost);
    }

    // Four threads of 50 requests each share one client; any wrong or failed answer is counted.
    void concurrentCallersGetTheirOwnAnswers()
    {
        SimConnection c;
        QVERIFY(c.connect());
        std::atomic<int> iWrong {0};
        std::vector<std::thread> threads;
        for (quint16 key : {quint16(7), quint16(11), quint16(0x800B), quint16(0x800C)})
            threads.emplace_back([&c, &iWrong, key] {
                for (int n = 0; n < 50; ++n) {
                    if (key >= 0x8000) {
                        QString s;
                        if (c.client.GetProperty({}, key, &s) != 0 || !s.startsWith(QLatin1Char('/')))
                            ++iWrong;
                    } else {
                        qint32 v = 0;
                        // Key 7 must read 2 and key 11 2097152 (2 * 1024 * 1024); a value meant
                        // for another thread's key would differ.
                        if (c.client.GetProperty({}, key, &v) != 0 || v != (key == 7 ? 2 : 2 * 1024 * 1024))
                            ++iWrong;
                    }
                }
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(iWrong.load(), 0);
    }

    void fileTransfers_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("blocks");
        // Blocks hold 8169 bytes: 8169 needs one, 8170 two, and 3145745 bytes need 386, since 385
        // blocks hold 3145065 and 680 bytes are left over.
        QTest::newRow("empty") << qsizetype(0) << 0;
        QTest::newRow("one full block") << qsizetype(8169) << 1;
        QTest::newRow("one byte more") << qsizetype(8170) << 2;
        QTest::newRow("3 MB") << qsizetype(3 * 1024 * 1024 + 17) << 386;
    }
    void fileTransfers()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, blocks);
        SimConnection c;
        QVERIFY(c.connect());
        QTemporaryDir local;
        // The size is the seed, so each row gets its own bytes.
        const QByteArray data = randomBytes(size, quint32(size));
        const QString source = local.filePath(QStringLiteral("up.wav"));
        QVERIFY(writeFile(source, data));

        QList<int> sent;
        int before = answeredCount(c.sim);
        QCOMPARE(c.client.SendLocalFile(source, kInternal + QStringLiteral("f.wav"),
                     [&sent](int p, const char*) { sent.append(p); }),
            0);
        // For the 3 MB row that is 386 + 2 = 388 exchanges.
        QCOMPARE(answeredCount(c.sim) - before, blocks + 2); // open, blocks, close
        QCOMPARE(contents(c.sim.internalFolder() + QStringLiteral("/f.wav")), data);
        // Progress is reported once per block and ends at 100; the empty file reports none.
        QCOMPARE(sent.size(), blocks);
        if (blocks > 0)
            QCOMPARE(sent.last(), 100);

        QList<int> received;
        const QString target = local.filePath(QStringLiteral("down.bin"));
        // The old contents are longer than the empty file and differ from the data, so any of them
        // left behind by the download would show.
        QVERIFY(writeFile(target, "old contents that must go"));
        before = answeredCount(c.sim);
        QCOMPARE(c.client.GetRemoteFile(kInternal + QStringLiteral("f.wav"), target,
                     [&received](int p, const char*) { received.append(p); }),
            0);
        QCOMPARE(answeredCount(c.sim) - before, blocks + 2);
        QCOMPARE(contents(target), data);
        QCOMPARE(received.size(), blocks);
        if (blocks > 0)
            QCOMPARE(received.last(), 100);

        QByteArray block("prefix");
        QCOMPARE(
            c.client.ReadFileData(kInternal + QStringLiteral("f.wav"), block, zentrelwire::kMaxFetchBytes),
            0);
        // ReadFileData appends to what the block already holds.
        QCOMPARE(block, QByteArray("prefix") + data);
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
    }

    void progressOnlyForWavUploads()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QTemporaryDir local;
        // 20000 bytes would take three blocks, yet a .txt upload reports no progress at all.
        QVERIFY(writeFile(local.filePath(QStringLiteral("a.txt")), randomBytes(20000, 1)));
        int iCalls = 0;
        QCOMPARE(c.client.SendLocalFile(local.filePath(QStringLiteral("a.txt")),
                     kInternal + QStringLiteral("a.txt"), [&iCalls](int, const char*) { ++iCalls; }),
            0);
        QCOMPARE(iCalls, 0);
    }

    void failingTransfersEndAndCloseTheirFiles()
    {
        LogCapture log;
        SimConnection c;
        QVERIFY(c.connect());
        QTemporaryDir local;
        QVERIFY(writeFile(local.filePath(QStringLiteral("a.wav")), randomBytes(30000, 2)));
        // Writes fail: the upload fails and closes the file it opened on the pedal.
        QCOMPARE(c.sim.command(QStringLiteral("fail 14")), QStringLiteral("ok"));
        QCOMPARE(c.client.SendLocalFile(
                     local.filePath(QStringLiteral("a.wav")), kInternal + QStringLiteral("a.wav"), {}),
            -1);
        QVERIFY(log.contains(QStringLiteral("Failed on write")));
        // The failed upload still closed the file it had opened.
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
        QCOMPARE(c.client.SendLocalFile(
                     local.filePath(QStringLiteral("missing.wav")), kInternal + QStringLiteral("m.wav"), {}),
            -1);
        // A missing local file fails before anything is left open on the pedal.
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
        // A folder whose files cannot all be sent is not reported as sent.
        QCOMPARE(c.client.SendLocalFolder(local.path(), kInternal + QStringLiteral("Folder"), {}), -1);

        // The pedal announces more bytes than it delivers: the download ends as a failure.
        QCOMPARE(c.sim.command(QStringLiteral("fail -1")), QStringLiteral("ok"));
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/short.bin"), randomBytes(9000, 3)));
        QCOMPARE(c.sim.command(QStringLiteral("inflate 5000")), QStringLiteral("ok"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(c.client.GetRemoteFile(
                     kInternal + QStringLiteral("short.bin"), local.filePath(QStringLiteral("s.bin")), {}),
            -1);
        QByteArray block;
        QCOMPARE(c.client.ReadFileData(
                     kInternal + QStringLiteral("short.bin"), block, zentrelwire::kMaxFetchBytes),
            1);
        // Both failures end within 2 s instead of waiting for bytes that never come.
        QVERIFY(timer.elapsed() < 2000);
        // The failed reads leave no file open on the pedal.
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
        QString strName;
        QCOMPARE(c.client.GetRemoteFolder(kInternal, local.path(), strName), -1);
    }

    void folderTransfers()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QTemporaryDir local;
        const QString src = local.filePath(QStringLiteral("Patch07"));
        QVERIFY(writeFile(src + QStringLiteral("/patch.xml"), "<TarvoPatch/>"));
        QVERIFY(writeFile(src + QStringLiteral("/PhraseA/phrase.wav"), randomBytes(20000, 4)));
        QVERIFY(writeFile(src + QStringLiteral("/PhraseA/phrase.xml"), "<TarvoPhrase/>"));
        QCOMPARE(c.client.SendLocalFolder(src, kInternal + QStringLiteral("Patch07"), {}), 0);
        const QString onPedal = c.sim.internalFolder() + QStringLiteral("/Patch07");
        QCOMPARE(contents(onPedal + QStringLiteral("/PhraseA/phrase.wav")),
            contents(src + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(contents(onPedal + QStringLiteral("/patch.xml")), QByteArray("<TarvoPatch/>"));

        // An empty local name is taken from the remote path, final slash and all.
        QString strName;
        QCOMPARE(c.client.GetRemoteFolder(kInternal, local.path(), strName), 0);
        // The result lands in local/audio, so the sent Patch07 folder is under audio/Patch07.
        QCOMPARE(strName, QStringLiteral("audio"));
        QCOMPARE(contents(local.filePath(QStringLiteral("audio/Patch07/PhraseA/phrase.xml"))),
            QByteArray("<TarvoPhrase/>"));
        // The local parent folder does not exist, so the download fails.
        QCOMPARE(c.client.GetRemoteFolder(kInternal, local.filePath(QStringLiteral("nowhere")), strName), -1);
    }

    void hostileFolderNamesAreRefused()
    {
        LogCapture log;
        SimConnection c;
        QVERIFY(c.connect());
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/Patch01/patch.xml"), "x"));
        QCOMPARE(c.sim.command(QStringLiteral("hostile")), QStringLiteral("ok"));
        QTemporaryDir local;
        const QString parent = local.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(parent));
        QString strName = QStringLiteral("copy");
        // The fetch as a whole fails because the pedal sent names that are refused.
        QCOMPARE(c.client.GetRemoteFolder(kInternal, parent, strName), -1);
        QVERIFY(log.contains(QStringLiteral("Refusing remote")));
        // The sound entries arrived; nothing was written beside or above the target folder.
        QCOMPARE(contents(parent + QStringLiteral("/copy/Patch01/patch.xml")), QByteArray("x"));
        // Only the target folder is in the parent, and only b is in a: nothing escaped upward.
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("copy")});
        QCOMPARE(QDir(local.filePath(QStringLiteral("a"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("b")});
        QVERIFY(!QFile::exists(parent + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("a/escaped.txt"))));
        // A remote path whose last part cannot be a folder name is refused as a local name.
        QString strEmpty;
        // A remote path ending in ".." has no last part usable as a folder name.
        QCOMPARE(c.client.GetRemoteFolder(QStringLiteral("/mnt/nandfs/usr/audio/.."), parent, strEmpty), -1);
    }

    void wavLengthFromTheHeader()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QByteArray header(44, '\0');
        // 10 * 2 * 88200 = 1764000 bytes, written little-endian at offset 40; the rest of the
        // header is zero, so the 10 s expected comes from that size alone, at 176400 bytes a
        // second.
        const quint32 iData = 10 * 2 * 88200;
        for (int i = 0; i < 4; ++i)
            header[40 + i] = char((iData >> (8 * i)) & 0xFF);
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/Patch01/PhraseA/phrase.wav"), header));
        float fSeconds = -1;
        QCOMPARE(
            c.client.ReadWavFileLength(kInternal + QStringLiteral("Patch01/PhraseA/phrase.wav"), &fSeconds),
            0);
        QCOMPARE(fSeconds, 10.0F);
        // Too short for a header: the seek or read fails, the file is still closed.
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/tiny.wav"), "RIFF"));
        QCOMPARE(c.client.ReadWavFileLength(kInternal + QStringLiteral("tiny.wav"), &fSeconds), -1);
        // On failure the length is set to 0 rather than left at its old value.
        QCOMPARE(fSeconds, 0.0F);
        QCOMPARE(statusField(c.sim, QStringLiteral("open-files")), QStringLiteral("0"));
    }

    // Seeded slots are what the device model reads: slot folders with both descriptions and a
    // canonical WAV whose length the header gives.
    void seededSlotsAreReadable()
    {
        SimConnection c;
        QVERIFY(c.connect(
            {QStringLiteral("--model"), QStringLiteral("Tarvo Kiro"), QStringLiteral("--seed-internal"),
                QStringLiteral("3"), QStringLiteral("--seed-seconds"), QStringLiteral("0.25")}));
        QStringList files;
        QStringList folders;
        QCOMPARE(c.client.GetFolderContents(kInternal, &files, &folders), 0);
        QCOMPARE(folders,
            QStringList({QStringLiteral("Patch01"), QStringLiteral("Patch02"), QStringLiteral("Patch03")}));
        QCOMPARE(c.client.GetFolderContents(kInternal + QStringLiteral("Patch02"), &files, &folders), 0);
        QCOMPARE(files, QStringList {QStringLiteral("patch.xml")});
        QCOMPARE(folders, QStringList {QStringLiteral("PhraseA")});
        QCOMPARE(
            c.client.GetFolderContents(kInternal + QStringLiteral("Patch02/PhraseA"), &files, nullptr), 0);
        QCOMPARE(files, QStringList({QStringLiteral("phrase.wav"), QStringLiteral("phrase.xml")}));
        float fSeconds = 0;
        QCOMPARE(
            c.client.ReadWavFileLength(kInternal + QStringLiteral("Patch03/PhraseA/phrase.wav"), &fSeconds),
            0);
        QCOMPARE(fSeconds, 0.25F);
        QByteArray wav;
        QCOMPARE(c.client.ReadFileData(kInternal + QStringLiteral("Patch03/PhraseA/phrase.wav"), wav,
                     zentrelwire::kMaxFetchBytes),
            0);
        // 44 header bytes plus 11025 two-byte frames: 0.25 s at 44100 frames a second with one
        // channel, 22094 bytes in all.
        QCOMPARE(wav.size(), 44 + 11025 * 2);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // Offset 22 of a WAV header holds the channel count, little-endian, so 01 00 is one
        // channel.
        QCOMPARE(wav.mid(22, 2), QByteArray::fromHex("0100")); // one channel on this model
        QByteArray patch;
        QCOMPARE(c.client.ReadFileData(
                     kInternal + QStringLiteral("Patch03/patch.xml"), patch, zentrelwire::kMaxFetchBytes),
            0);
        QVERIFY(patch.contains("<TarvoPatch device=\"TarvoKiro\""));
        // Seeding two slots on the card answers with the count, which the folder listing then
        // shows.
        QCOMPARE(c.sim.command(QStringLiteral("seed card 2")), QStringLiteral("ok 2"));
        QCOMPARE(c.client.GetFolderContents(QString::fromLatin1(PedalSim::kCardBase), nullptr, &folders), 0);
        QCOMPARE(folders.size(), 2);
    }

    void fileSystemOperations()
    {
        LogCapture log;
        SimConnection c;
        QVERIFY(c.connect());
        const QString dir = kInternal + QStringLiteral("Work");
        QCOMPARE(c.client.CreateFolder(dir), 0);
        FileSystemEntryInfo info;
        QCOMPARE(c.client.GetInfo(dir + QStringLiteral("/none"), false, &info), 0);
        // A missing entry is a successful query with exists false, not an error.
        QVERIFY(!info.exists);
        QVERIFY(writeFile(c.sim.internalFolder() + QStringLiteral("/Work/a.bin"), randomBytes(3000, 5)));
        QCOMPARE(c.client.GetInfo(dir + QStringLiteral("/a.bin"), false, &info), 0);
        QVERIFY(info.exists && !info.readOnly);
        QCOMPARE(info.size, 3000);
        QCOMPARE(c.client.ChangeReadOnlyStatus(dir + QStringLiteral("/a.bin"), false), 0);
        QCOMPARE(c.client.GetInfo(dir + QStringLiteral("/a.bin"), false, &info), 0);
        QVERIFY(info.readOnly);
        QCOMPARE(c.client.ChangeReadOnlyStatus(dir + QStringLiteral("/a.bin"), false), 0);
        // A copy done by the pedal, a copy through the client and a rename leave a.bin, b.bin and
        // d.bin.
        QCOMPARE(
            c.client.Copy(dir + QStringLiteral("/a.bin"), dir + QStringLiteral("/b.bin"), false, 1000), 0);
        QCOMPARE(
            c.client.ClientSideFileCopy(dir + QStringLiteral("/b.bin"), dir + QStringLiteral("/c.bin")), 0);
        QCOMPARE(c.client.Rename(dir + QStringLiteral("/c.bin"), dir + QStringLiteral("/d.bin"), false), 0);
        QStringList files;
        QStringList folders;
        QCOMPARE(c.client.GetFolderContents(dir, &files, &folders), 0);
        QCOMPARE(
            files, QStringList({QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("d.bin")}));
        // d.bin came from a.bin through both copies and the rename, so their contents must match.
        QCOMPARE(contents(c.sim.internalFolder() + QStringLiteral("/Work/d.bin")),
            contents(c.sim.internalFolder() + QStringLiteral("/Work/a.bin")));
        QCOMPARE(c.client.DeleteRecursively(dir), 0);
        QVERIFY(!QFileInfo::exists(c.sim.internalFolder() + QStringLiteral("/Work")));
        // Deleting the folder again fails because it is gone.
        QCOMPARE(c.client.DeleteRecursively(dir), -1);

        qint64 iPid = 0;
        QCOMPARE(
            c.client.LaunchProcess(QStringLiteral("/bin/ls"), QStringLiteral("-la \"two words\""), &iPid), 0);
        QVERIFY(iPid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            log.contains(QStringLiteral("Process %1 terminated with exit code 0").arg(iPid)), 2000);
        QCOMPARE(c.client.Shutdown(), 0);
    }

    void systemTestPasses()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QStringList steps;
        // Collects the system test's step messages in a list for the checks below.
        struct Steps : ILogger {
            QStringList* p;
            void PrintToLog(const QString& s) override { p->append(s); }
        } logger;
        logger.p = &steps;
        int iLast = -1;
        QCOMPARE(c.client.RunSystemTest(&logger, [&iLast](int p, const char*) { iLast = p; }), 0);
        // Sixteen steps, the last of them reading the name, with progress ending at 100.
        QCOMPARE(steps.size(), 16);
        QCOMPARE(steps.last(), QStringLiteral("Getting Name Property"));
        QCOMPARE(iLast, 100);
        QString strName;
        QCOMPARE(c.client.GetProperty({}, 0x8009, &strName), 0);
        QCOMPARE(strName, QStringLiteral("Tarvo Kiro ZR"));
        // The system test leaves no usbtest folder behind in the simulator's system folder.
        QVERIFY(!QFileInfo::exists(c.sim.systemFolder() + QStringLiteral("/mnt/nandfs/usr/usbtest")));
    }

    void unplugWhileConnected()
    {
        SimConnection c;
        QVERIFY(c.connect());
        QCOMPARE(c.client.RequestDeviceInfo(nullptr), 0);
        QCOMPARE(c.sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(c.client.RequestDeviceInfo(nullptr), -1);
        // The unplugged line fails within 3 s.
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(c.sim.command(QStringLiteral("replug")).startsWith(QLatin1String("ok /dev/")));
        // reconnect opens a new SerialPort on the simulator's device path after replug, and
        // exchanges work again.
        QVERIFY(c.reconnect());
        QCOMPARE(c.client.RequestDeviceInfo(nullptr), 0);
    }
};

LOOPDESK_TEST_MAIN(TestClient)
#include "tst_client.moc"
