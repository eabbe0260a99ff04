#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/timing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

// Detection and polling against the simulated pedal, found through its fake sysfs tree.
class TestDetection : public QObject {
    Q_OBJECT

    QTemporaryDir m_sysfs;

    bool startPedal(PedalSim& sim, QStringList args = {})
    {
        args << QStringLiteral("--sysfs") << m_sysfs.path();
        return sim.start(args);
    }

private Q_SLOTS:
    void initTestCase() { qputenv("LOOPDESK_SYSFS_ROOT", m_sysfs.path().toLocal8Bit()); }

    void init() { JDeviceInterface::CreateInstance(); }
    void cleanup() { JDeviceInterface::DestroyInstance(); }

    void plugUnplugAndCardChange()
    {
        PedalSim sim;
        QVERIFY2(startPedal(sim), qPrintable(sim.errors()));
        JDeviceManagerThread thread(nullptr, 50);
        QSignalSpy detected(&thread, &JDeviceManagerThread::deviceDetected);
        QSignalSpy removed(&thread, &JDeviceManagerThread::deviceRemoved);
        QSignalSpy memory(&thread, &JDeviceManagerThread::memoryStatus);
        thread.start();

        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 3000);
        const auto record = [&detected](qsizetype i) { return detected.at(i).at(0).value<stDeviceData>(); };
        QCOMPARE(record(0).strDeviceName, QStringLiteral("Tarvo Kiro ZR"));
        QCOMPARE(record(0).strDeviceId, sim.devicePath());
        QVERIFY(record(0).bHasExternalStorage);
        // The memory figures follow in the same poll.
        QTRY_COMPARE_WITH_TIMEOUT(memory.size(), 1, 1000);
        QCOMPARE(memory.at(0).at(0).toInt(), 2048); // the simulator's empty 2 GiB memory
        QCOMPARE(memory.at(0).at(1).toInt(), 0);

        // Free memory that changes while connected is reported on the next poll.
        // Written beside the memory and moved in whole, so that no poll sees half of it.
        QFile filler(sim.rootFolder() + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(3 * 1024 * 1024, '\0'));
        filler.close();
        QVERIFY(QDir().mkpath(sim.internalFolder()));
        QVERIFY(filler.rename(sim.internalFolder() + QStringLiteral("/filler")));
        QTRY_COMPARE_WITH_TIMEOUT(memory.size(), 2, 1000);
        QCOMPARE(memory.at(1).at(0).toInt(), 2045);
        QCOMPARE(memory.at(1).at(1).toInt(), 3);

        // A card taken out is a removal followed by a new detection without a card.
        QCOMPARE(sim.command(QStringLiteral("card off")), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 2, 3000);
        QVERIFY(!record(1).bHasExternalStorage);
        QTRY_COMPARE_WITH_TIMEOUT(memory.size(), 3, 3000);
        QCOMPARE(memory.at(2).at(2).toInt(), 0);
        QCOMPARE(sim.command(QStringLiteral("card on")), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 3, 3000);
        QCOMPARE(removed.size(), 2);
        QVERIFY(record(2).bHasExternalStorage);
        // Each detection carried its own value: the first still says what it said then.
        QVERIFY(!record(1).bHasExternalStorage);
        // Card out and back in changed the free external figure twice.
        QTRY_COMPARE_WITH_TIMEOUT(memory.size(), 4, 3000);
        QCOMPARE(memory.at(3).at(2).toInt(), 8192);

        // Unplugging is exactly one removal.
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 3, 5000);
        QTest::qWait(testtiming::scaled(300)); // several more polls
        QCOMPARE(removed.size(), 3);
        QCOMPARE(detected.size(), 3);

        // Back again with unchanged free figures: detected, but no new memory signal.
        const qsizetype memorySignals = memory.size();
        QVERIFY(sim.command(QStringLiteral("replug")).startsWith(QLatin1StringView("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 4, 3000);
        QTest::qWait(testtiming::scaled(200)); // several more polls
        QCOMPARE(memory.size(), memorySignals);

        thread.bRunning = false;
        QVERIFY(thread.wait(2000));
    }

    // Unplugged and plugged back within one poll: the device count stays, the path changes. The
    // old connection is a removal, the new one a detection.
    void quickReplugIsARemovalAndANewDetection()
    {
        PedalSim sim;
        QVERIFY2(startPedal(sim), qPrintable(sim.errors()));
        JDeviceManagerThread thread(nullptr, 400);
        QSignalSpy detected(&thread, &JDeviceManagerThread::deviceDetected);
        QSignalSpy removed(&thread, &JDeviceManagerThread::deviceRemoved);
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 3000);
        const QString first = sim.devicePath();
        QVERIFY(sim.command(QStringLiteral("replug")).startsWith(QLatin1StringView("ok")));
        QVERIFY(sim.devicePath() != first);
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 2, 3000);
        QCOMPARE(detected.at(1).at(0).value<stDeviceData>().strDeviceId, sim.devicePath());
        QVERIFY(JDeviceInterface::GetInstance()->isConnected());
        thread.bRunning = false;
        QVERIFY(thread.wait(3000));
    }

    // An unplug during an upload: the getters answer at once while the detection tears the
    // connection down, and the upload fails without waiting out its timeouts.
    void unplugDuringAnUploadKeepsGettersQuick()
    {
        PedalSim sim;
        QVERIFY2(startPedal(sim), qPrintable(sim.errors()));
        JDeviceInterface* facade = JDeviceInterface::GetInstance();
        stDeviceData data;
        QVERIFY(facade->DetectDevice(false, &data) != nullptr);
        QVERIFY(facade->loadInternalLoops(&data, nullptr)); // a cached listing to ask for
        QTemporaryDir local;
        QFile big(local.path() + QStringLiteral("/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(400 * 1024, 'x'));
        big.close();
        // Every answer is held back this long, within the exchanges' own timeout: a getter that
        // waited for the running exchange would take about as long.
        const int delay = ZentrelClient::kDefaultTimeoutMs * 3 / 5;
        QCOMPARE(sim.command(QStringLiteral("delay %1").arg(delay)), QStringLiteral("ok"));

        int uploaded = 0;
        QElapsedTimer uploadTime;
        std::atomic<qint64> uploadEnded {-1};
        const int answered = sim.answered();
        QVERIFY(answered >= 0);
        std::unique_ptr<QThread> upload(QThread::create([&] {
            uploaded = facade->client()->SendLocalFile(
                big.fileName(), QStringLiteral("/mnt/nandfs/usr/audio/big.bin"), nullptr);
            uploadEnded = uploadTime.elapsed();
        }));
        upload->start();
        // Unplugged with the upload under way: opened and a few blocks in, most still to go.
        QTRY_VERIFY_WITH_TIMEOUT(sim.answered() > answered + 2, 10000);
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        uploadTime.start();
        bool stillConnected = true;
        std::unique_ptr<QThread> poll(
            QThread::create([&] { stillConnected = facade->DetectDevice(true, &data) != nullptr; }));
        poll->start();
        qint64 slowest = 0;
        QElapsedTimer window;
        window.start();
        while (window.elapsed() < 1500) {
            QElapsedTimer call;
            call.start();
            facade->isConnected();
            stDeviceData listing;
            facade->cachedListing(true, listing);
            slowest = std::max(slowest, call.elapsed());
            QTest::qWait(5);
        }
        QVERIFY2(slowest < delay * 2 / 3, qPrintable(QString::number(slowest)));
        QVERIFY(poll->wait(3000));
        QVERIFY(!stillConnected);
        QVERIFY(!facade->isConnected());
        QVERIFY(upload->wait(3000));
        QVERIFY(uploaded != 0);
        QVERIFY2(uploadEnded.load() < 1000, qPrintable(QString::number(uploadEnded.load())));
    }

    // A scan that an unplug interrupted never leaves a listing, and the generation tells the
    // scanning side that its pedal is gone.
    void interruptedScanLeavesNoListing()
    {
        PedalSim sim;
        QVERIFY2(startPedal(sim, {QStringLiteral("--seed-internal"), QStringLiteral("12")}),
            qPrintable(sim.errors()));
        JDeviceInterface* facade = JDeviceInterface::GetInstance();
        stDeviceData data;
        QVERIFY(facade->DetectDevice(false, &data) != nullptr);
        const quint64 generation = facade->connectionGeneration();
        QCOMPARE(sim.command(QStringLiteral("delay 20")), QStringLiteral("ok"));
        const int answered = sim.answered();
        QVERIFY(answered >= 0);
        bool scanned = true;
        std::unique_ptr<QThread> scan(
            QThread::create([&] { scanned = facade->loadInternalLoops(&data, nullptr); }));
        scan->start();
        // Unplugged with the scan a few slots in.
        QTRY_VERIFY_WITH_TIMEOUT(sim.answered() > answered + 10, 10000);
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        stDeviceData polled; // the polling thread's own record
        QVERIFY(facade->DetectDevice(true, &polled) == nullptr);
        QVERIFY(scan->wait(5000));
        QVERIFY(!scanned);
        QVERIFY(facade->connectionGeneration() != generation);
        stDeviceData listing;
        QVERIFY(!facade->cachedListing(true, listing));
    }

    // The facade lives exactly as long as its owner keeps it: nothing makes a second one.
    void facadeIsNeverMadeBehindItsOwnersBack()
    {
        JDeviceInterface::DestroyInstance();
        QVERIFY(JDeviceInterface::GetInstance() == nullptr);
        JDeviceManagerThread thread(nullptr, 50);
        thread.start();
        QVERIFY(thread.wait(1000)); // ends at once without a facade
        QVERIFY(JDeviceInterface::GetInstance() == nullptr);
        {
            const JDeviceInterface::Owner owner;
            QVERIFY(JDeviceInterface::GetInstance() != nullptr);
        }
        QVERIFY(JDeviceInterface::GetInstance() == nullptr);
    }

    void silentPedalIsNeverDetected()
    {
        PedalSim sim;
        QVERIFY(startPedal(sim, {QStringLiteral("--no-whoami")}));
        JDeviceManagerThread thread(nullptr, 50);
        QSignalSpy detected(&thread, &JDeviceManagerThread::deviceDetected);
        thread.start();
        QTest::qWait(testtiming::scaled(2500)); // two who-am-I timeouts and more
        QCOMPARE(detected.size(), 0);
        // Once it answers, the next poll finds it.
        QCOMPARE(sim.command(QStringLiteral("no-whoami off")), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 4000);
        thread.bRunning = false;
        QVERIFY(thread.wait(3000));
    }

    void memoryFigures_data()
    {
        QTest::addColumn<int>("capacityKiB");
        QTest::addColumn<int>("usedKiB");
        QTest::addColumn<int>("freeMiB");
        QTest::addColumn<int>("usedMiB");
        QTest::newRow("2 free, 3 used") << 5120 << 3072 << 2 << 3;
        QTest::newRow("1023 KiB free is 0 MiB") << 1023 << 0 << 0 << 0;
    }
    void memoryFigures()
    {
        QFETCH(int, capacityKiB);
        QFETCH(int, usedKiB);
        QFETCH(int, freeMiB);
        QFETCH(int, usedMiB);
        PedalSim sim;
        QVERIFY(startPedal(sim,
            {QStringLiteral("--internal-kib"), QString::number(capacityKiB), QStringLiteral("--no-card")}));
        QDir().mkpath(sim.internalFolder());
        QFile filler(sim.internalFolder() + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(qint64(usedKiB) * 1024, '\0'));
        filler.close();

        JDeviceInterface* facade = JDeviceInterface::GetInstance();
        stDeviceData data;
        QVERIFY(facade->DetectDevice(false, &data) != nullptr);
        QVERIFY(!data.bHasExternalStorage);
        int freeInt = -1;
        int usedInt = -1;
        int freeExt = -1;
        int usedExt = -1;
        facade->getMemoryInfo(freeInt, usedInt, freeExt, usedExt);
        QCOMPARE(freeInt, freeMiB);
        QCOMPARE(usedInt, usedMiB);
        QCOMPARE(freeExt, 0);
        QCOMPARE(usedExt, 0);
        facade->Connected(&data);
        QCOMPARE(data.iMemoryFreeInt, freeMiB);
        QCOMPARE(data.iMemoryUsedInt, usedMiB);
        // The same from the all-properties request, and from the single reads when the pedal
        // refuses that request.
        for (const QString& fault : {QStringLiteral("fail -1"), QStringLiteral("fail 19")}) {
            QCOMPARE(sim.command(fault), QStringLiteral("ok"));
            stMemoryFigures figures;
            QVERIFY(facade->readMemoryFigures(figures));
            QCOMPARE(figures.iFreeInt, freeMiB);
            QCOMPARE(figures.iUsedInt, usedMiB);
            QCOMPARE(figures.iFreeExt, 0);
        }
    }

    // A property the pedal refuses is not a zero: the call fails, and the figures it did give
    // are still filled.
    void refusedMemoryPropertyKeepsTheOtherFigures_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<bool>("internalRead");
        QTest::addColumn<bool>("externalRead");
        QTest::newRow("free on the card") << 12 << true << false;
        QTest::newRow("total internal") << 11 << false << true;
    }
    void refusedMemoryPropertyKeepsTheOtherFigures()
    {
        QFETCH(int, property);
        QFETCH(bool, internalRead);
        QFETCH(bool, externalRead);
        PedalSim sim;
        QVERIFY(startPedal(sim));
        JDeviceInterface* facade = JDeviceInterface::GetInstance();
        stDeviceData data;
        QVERIFY(facade->DetectDevice(false, &data) != nullptr);
        QCOMPARE(sim.command(QStringLiteral("fail-prop %1").arg(property)), QStringLiteral("ok"));
        int freeInt = -1;
        int usedInt = -1;
        int freeExt = -1;
        int usedExt = -1;
        QVERIFY(!facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt));
        QCOMPARE(freeInt, internalRead ? 2048 : -1);
        QCOMPARE(freeExt, externalRead ? 8192 : -1);
        data.iMemoryFreeInt = -1;
        data.iMemoryFreeExt = -1;
        QVERIFY(!facade->Connected(&data));
        QCOMPARE(data.iMemoryFreeInt, internalRead ? 2048 : -1);
        QCOMPARE(data.iMemoryFreeExt, externalRead ? 8192 : -1);
    }

    void namedPortAndConcurrentInstance()
    {
        // CreateInstance from several threads at once yields one facade.
        JDeviceInterface::DestroyInstance();
        QList<JDeviceInterface*> seen(8, nullptr);
        QList<QThread*> threads;
        for (int i = 0; i < 8; ++i)
            threads.append(QThread::create([&seen, i] { seen[i] = JDeviceInterface::CreateInstance(); }));
        for (QThread* t : threads)
            t->start();
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
        QVERIFY(std::all_of(
            seen.cbegin(), seen.cend(), [&seen](JDeviceInterface* p) { return p && p == seen.first(); }));

        PedalSim sim;
        QVERIFY(sim.start({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro")}));
        stDeviceData data;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &data) != nullptr);
        QCOMPARE(data.strDeviceName, QStringLiteral("Tarvo Kiro"));
        QCOMPARE(JDeviceInterface::GetInstance()->deviceInfo().deviceId, quint16(1));
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(QStringLiteral("/dev/null-nothing"), &data)
            == nullptr);
    }
};

LOOPDESK_TEST_MAIN(TestDetection)
#include "tst_detection.moc"
