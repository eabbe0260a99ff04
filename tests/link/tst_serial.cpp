/*
 * Checks serial-port discovery and I/O against fake hardware. The discovery tests build a sysfs
 * tree in a temporary directory, either by hand with addTty or through PedalSim, and point
 * LOOPDESK_SYSFS_ROOT at it before calling getSerialPortPaths. The open and stream tests drive a
 * SerialPort on the slave side of a pseudo-terminal, and PtyPair reads and writes the master side.
 * cleanup unsets the variable after every test, so one test's tree never reaches the next.
 */
#include "link/serialport.h"
#include "link/serialportstreams.h"
#include "link/usbidentity.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/timing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// One serial device in a hand-made sysfs tree, laid out as the kernel does it.
void addTty(const QString& strRoot, const QString& strName, const QString& strDevName, quint32 iVendor,
    quint32 iProduct, int iPort, bool bDeviceLink = true)
{
    // The USB device directory holds the vendor and product IDs. The tty directory sits two levels
    // below it, inside the interface directory 1-N:1.0, so iPort 3 with ttyACM2 gives
    // devices/usb1/1-3/1-3:1.0/tty/ttyACM2.
    const QString usb = QStringLiteral("devices/usb1/1-%1").arg(iPort);
    const QString tty = QStringLiteral("%1/1-%2:1.0/tty/%3").arg(usb).arg(iPort).arg(strName);
    QVERIFY(QDir().mkpath(strRoot + QLatin1Char('/') + tty));
    QVERIFY(QDir().mkpath(strRoot + QStringLiteral("/class/tty")));
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // IDs are written as bare lowercase hex with a newline, so 0x0403 is written as "403\n".
    write(strRoot + QLatin1Char('/') + usb + QStringLiteral("/idVendor"),
        QByteArray::number(iVendor, 16) + '\n');
    write(strRoot + QLatin1Char('/') + usb + QStringLiteral("/idProduct"),
        QByteArray::number(iProduct, 16) + '\n');
    // An empty strDevName writes a uevent with no DEVNAME line, which gives a tty with no device
    // node name.
    write(strRoot + QLatin1Char('/') + tty + QStringLiteral("/uevent"),
        strDevName.isEmpty() ? QByteArray("MAJOR=4\n") : "DEVNAME=" + strDevName.toUtf8() + '\n');
    // The device link resolves from tty/NAME to the interface directory 1-N:1.0. Passing false
    // leaves the link out, as for ttyS0 below.
    if (bDeviceLink)
        QVERIFY(QFile::link(
            QStringLiteral("../.."), strRoot + QLatin1Char('/') + tty + QStringLiteral("/device")));
    // The class/tty entry is a relative link back into devices/. Discovery has to follow it to
    // reach the uevent and, through the device link, the USB IDs.
    QVERIFY(QFile::link(QStringLiteral("../../") + tty, strRoot + QStringLiteral("/class/tty/") + strName));
}

// A pseudo-terminal pair; the test reads and writes the master side only and never changes its
// terminal settings.
struct PtyPair {
    int master = -1;
    QString slavePath;
    PtyPair()
    {
        // O_NOCTTY keeps the pty from becoming the process's controlling terminal. If any step
        // fails, slavePath stays empty, and tests check that before using it.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slavePath = QString::fromLocal8Bit(::ptsname(master));
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
    }
    // Collects bytes from the master until at least iBytes have arrived or iTimeoutMs has passed.
    // It polls in 50 ms slices so the deadline is rechecked often. On timeout the result can be
    // short, and since each read takes up to 4096 bytes it can also exceed iBytes.
    QByteArray readFor(int iBytes, int iTimeoutMs) const
    {
        QByteArray out;
        const QDeadlineTimer deadline(iTimeoutMs);
        while (out.size() < iBytes && !deadline.hasExpired()) {
            pollfd p {master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[4096];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, n);
            }
        }
        return out;
    }
};

// Compares the five line settings one by one. It is used to prove that a refused setConfig left
// the port unchanged.
bool sameConfig(const SerialPortConfig& a, const SerialPortConfig& b)
{
    return a.speed == b.speed && a.bits == b.bits && a.parity == b.parity && a.stopBits == b.stopBits
        && a.flowControl == b.flowControl;
}

} // namespace

class TestSerial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs cleanup after each test function, so the fake sysfs root set by one discovery
    // test does not reach later tests.
    void cleanup() { qunsetenv("LOOPDESK_SYSFS_ROOT"); }

    // Slot 0 of both ID tables holds zero, and slot 1 holds the pedal's vendor and product IDs.
    void pedalIdentityIsConfiguredOnce()
    {
        QCOMPARE(SerialPort::vids[0], 0u);
        QCOMPARE(SerialPort::dids[0], 0u);
        QCOMPARE(SerialPort::vids[1], tarvousb::kVendorId);
        QCOMPARE(SerialPort::dids[1], tarvousb::kProductId);
    }

    void discoveryFindsOnlyThePedal()
    {
        QTemporaryDir sys;
        qputenv("LOOPDESK_SYSFS_ROOT", sys.path().toUtf8());
        // Listed first: another maker's device, and one with the pedal's vendor but another product.
        addTty(sys.path(), QStringLiteral("ttyACM0"), QStringLiteral("ttyACM0"), 0x0403, 0x6001, 1);
        addTty(
            sys.path(), QStringLiteral("ttyACM1"), QStringLiteral("ttyACM1"), tarvousb::kVendorId, 0x0202, 2);
        addTty(sys.path(), QStringLiteral("ttyACM2"), QStringLiteral("ttyACM2"), tarvousb::kVendorId,
            tarvousb::kProductId, 3);
        // ttyS0 has zero IDs and no device link. ttyX9 has the pedal's IDs but no DEVNAME. Neither
        // appears even in the all-devices list, so both a device link and a node name are needed
        // to be listed.
        addTty(
            sys.path(), QStringLiteral("ttyS0"), QStringLiteral("ttyS0"), 0, 0, 4, false); // no device link
        addTty(sys.path(), QStringLiteral("ttyX9"), QString(), tarvousb::kVendorId, tarvousb::kProductId,
            5); // no node

        // All three ACM ports are listed whatever their IDs. The pedal filter then keeps only
        // ttyACM2, whose vendor and product both match, and maps the sysfs name to its /dev node.
        const SerialPortPaths all = SerialPort::getSerialPortPaths(SerialPort::eAllDevices);
        QCOMPARE(all.keys(),
            QStringList({QStringLiteral("ttyACM0"), QStringLiteral("ttyACM1"), QStringLiteral("ttyACM2")}));
        const SerialPortPaths pedals = SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices);
        QCOMPARE(pedals.keys(), QStringList {QStringLiteral("ttyACM2")});
        QCOMPARE(pedals.values(), QStringList {QStringLiteral("/dev/ttyACM2")});
        // A lookup in mixed case still finds the entry, so the map compares keys without regard to
        // case.
        QCOMPARE(pedals.value(QStringLiteral("TTYacm2")), QStringLiteral("/dev/ttyACM2"));

        // Names compare without regard to case: the second service replaces the first.
        addTty(sys.path(), QStringLiteral("TTYACM2"), QStringLiteral("ttyACM7"), tarvousb::kVendorId,
            tarvousb::kProductId, 6);
        // TTYACM2 and ttyACM2 collapse into one entry, and the value stays /dev/ttyACM2 rather
        // than /dev/ttyACM7.
        const SerialPortPaths twice = SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices);
        QCOMPARE(twice.size(), 1);
        QCOMPARE(twice.values().first(), QStringLiteral("/dev/ttyACM2"));
    }

    void discoveryFollowsTheSimulatedPedal()
    {
        QTemporaryDir sys;
        qputenv("LOOPDESK_SYSFS_ROOT", sys.path().toUtf8());
        PedalSim sim;
        // With --decoy the tree holds a second serial device besides the pedal. All-devices
        // therefore sees two, while the pedal filter sees only the simulator's device path.
        QVERIFY(sim.start({QStringLiteral("--sysfs"), sys.path(), QStringLiteral("--decoy")}));
        QCOMPARE(SerialPort::getSerialPortPaths(SerialPort::eAllDevices).size(), 2);
        QCOMPARE(SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values(),
            QStringList {sim.devicePath()});
        // Discovery re-reads the tree on every call. After unplug the pedal is gone, and after
        // replug it is found at the simulator's current devicePath.
        QCOMPARE(sim.command(QStringLiteral("unplug")), QStringLiteral("ok"));
        QVERIFY(SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).isEmpty());
        QVERIFY(sim.command(QStringLiteral("replug")).startsWith(QLatin1String("ok")));
        QCOMPARE(SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values(),
            QStringList {sim.devicePath()});
        // Stopping the simulator removes both devices, so even the all-devices list is empty.
        sim.stop();
        QVERIFY(SerialPort::getSerialPortPaths(SerialPort::eAllDevices).isEmpty());
    }

    void openAndLineSettings()
    {
        // A path that cannot be opened gives a port that reports it does not exist but keeps its
        // path. Getting and setting its settings both fail.
        SerialPort missing(QStringLiteral("/dev/does-not-exist"), SerialPortConfig {});
        QVERIFY(!missing.exists());
        QCOMPARE(missing.path(), QStringLiteral("/dev/does-not-exist"));
        SerialPortConfig config;
        QVERIFY(!missing.getConfig(config));
        QVERIFY(!missing.setConfig(config));

        PtyPair pty;
        QVERIFY(!pty.slavePath.isEmpty());
        SerialPort port(pty.slavePath, SerialPortConfig {});
        QVERIFY(port.exists());
        SerialPortConfig before;
        QVERIFY(port.getConfig(before));
        // A port opened with a default config reads back as 115200 baud, 8 data bits, no parity
        // and one stop bit.
        QCOMPARE(before.speed, 115200);
        QCOMPARE(before.bits, 8);
        QCOMPARE(before.parity, int(SERIALPORT_PARITY_NONE));
        QCOMPARE(before.stopBits, int(STOPBITS_1));

        // The unary plus turns each captureless lambda into a plain function pointer, so the
        // braced list has one element type. Mark parity, space parity and 1.5 stop bits must each
        // be refused, while the port stays open and its settings stay exactly as before.
        for (auto change : {+[](SerialPortConfig& c) { c.parity = SERIALPORT_PARITY_MARK; },
                 +[](SerialPortConfig& c) { c.parity = SERIALPORT_PARITY_SPACE; },
                 +[](SerialPortConfig& c) { c.stopBits = STOPBITS_1ANDHALF; }}) {
            SerialPortConfig bad;
            change(bad);
            QVERIFY(!port.setConfig(bad));
            QVERIFY(port.exists());
            SerialPortConfig after;
            QVERIFY(port.getConfig(after));
            QVERIFY(sameConfig(after, before));
        }
        SerialPortConfig even;
        even.parity = SERIALPORT_PARITY_EVEN;
        even.stopBits = STOPBITS_2;
        even.flowControl = FLOWCONTROL_XONXOFF;
        QVERIFY(port.setConfig(even));
        // A pseudo-terminal keeps 8 bits without parity whatever is asked; stop bits and
        // software flow control show that the settings were applied.
        SerialPortConfig readBack;
        QVERIFY(port.getConfig(readBack));
        QCOMPARE(readBack.stopBits, int(STOPBITS_2));
        QCOMPARE(readBack.flowControl, int(FLOWCONTROL_XONXOFF));
        port.close();
        QVERIFY(!port.exists());
        port.close(); // closing twice is harmless
    }

    void streamsMoveBytesAndStopWithThePort()
    {
        PtyPair pty;
        SerialPort port(pty.slavePath, SerialPortConfig {});
        QVERIFY(port.exists());
        // Both streams are bound to the same port and stop once it closes, as the end of this test
        // checks.
        auto input = std::make_unique<SerialPortInputStream>(&port);
        auto output = std::make_unique<SerialPortOutputStream>(&port);
        char c = 0;
        QElapsedTimer timer;
        timer.start();
        // With nothing sent yet, read returns 0 at once and marks the input exhausted instead of
        // blocking. The time limit goes through testtiming::scaled.
        QCOMPARE(input->read(&c, 1), 0);
        QVERIFY(input->isExhausted());
        QVERIFY2(timer.elapsed() < testtiming::scaled(500), qPrintable(QString::number(timer.elapsed())));

        // All 20000 bytes count as written since the last flush until flush resets the count to 0.
        // The master must then receive every byte within 3 seconds.
        const QByteArray data(20000, 'z');
        QVERIFY(output->write(data.constData(), int(data.size())));
        QCOMPARE(output->getBytesWrittenSinceLastFlush(), 20000);
        output->flush();
        QCOMPARE(output->getBytesWrittenSinceLastFlush(), 0);
        QCOMPARE(pty.readFor(int(data.size()), 3000), data);

        // The input stream collects received bytes on its own, so the test waits up to 2 s for all
        // 10 to show in getTotalLength. readNextLine then returns the text before the newline and
        // drops the newline, leaving the 4 bytes of "rest".
        QCOMPARE(::write(pty.master, "hello\nrest", 10), ssize_t(10));
        QTRY_COMPARE_WITH_TIMEOUT(input->getTotalLength(), 10, 2000);
        QCOMPARE(input->readNextLine(), QStringLiteral("hello"));
        QCOMPARE(input->getTotalLength(), 4);

        // Closing the port ends both streams, so each wait returns true within 600 ms.
        port.close();
        QVERIFY(input->wait(600));
        QVERIFY(output->wait(600));
        QCOMPARE(input->getTotalLength(), 4); // buffered bytes stay until the stream goes
    }
};

LOOPDESK_TEST_MAIN(TestSerial)
#include "tst_serial.moc"
