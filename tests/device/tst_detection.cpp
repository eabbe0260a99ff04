#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::qWait(300);
        QCOMPARE(removed.size(), 3);
        QCOMPARE(detected.size(), 3);

        // Back again with unchanged free figures: detected, but no new memory signal.
        const qsizetype memorySignals = memory.size();
        QVERIFY(sim.command(QStringLiteral("replug")).startsWith(QLatin1StringView("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 4, 3000);
        QTest::qWait(200);
        QCOMPARE(memory.size(), memorySignals);

        thread.bRunning = false;
        QVERIFY(thread.wait(2000));
    }

    void silentPedalIsNeverDetected()
    {
        PedalSim sim;
        QVERIFY(startPedal(sim, {QStringLiteral("--no-whoami")}));
        JDeviceManagerThread thread(nullptr, 50);
        QSignalSpy detected(&thread, &JDeviceManagerThread::deviceDetected);
        thread.start();
        QTest::qWait(2500); // two who-am-I timeouts and more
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
