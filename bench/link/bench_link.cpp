// Throughput of whole-file transfers and the cost of one exchange with the simulated pedal, next
// to the floor of the same pseudo-terminal: a peer that echoes bytes without decoding them.
//
//   build/bin/bench_link [megabytes=50] [exchanges=2000]

#include "core/logging.h"
#include "link/serialport.h"
#include "link/zentrelclient.h"
#include "link/zentrelrequests.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// Waits in 100 ms steps, for at most 5 s in all, until a whole line is buffered. After a timeout
// it returns whatever is buffered, trimmed, which may be a partial line or empty.
QString readLine(QProcess& process)
{
    const QDeadlineTimer deadline(5000);
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Sends one newline-terminated command to the simulator's standard input and returns its one-line
// reply. The caller goes on only once a reply line has come or 5 s have passed.
QString command(QProcess& process, const char* pLine)
{
    process.write(QByteArray(pLine) + '\n');
    process.waitForBytesWritten(1000);
    return readLine(process);
}

// Mean round trip in microseconds of a request-sized message through the echoing simulator,
// on the descriptor the client uses (its streams are detached meanwhile).
double echoFloorUs(int fd, int iRounds)
{
    // Uses a serialized property request, so the floor moves as many bytes per round as a real
    // exchange sends. The echo peer sends the same bytes back, so each round waits for exactly
    // message.size() bytes.
    const QByteArray message = GetPropertyRequest({}, 7).serialize();
    char buf[256];
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iRounds; ++i) {
        // A short or failed write gives -1, which main later detects through the smallest floor
        // value.
        if (::write(fd, message.constData(), size_t(message.size())) != message.size())
            return -1;
        qsizetype iGot = 0;
        // The echo may arrive split across several reads, so bytes are counted until at least the
        // sent length has come back.
        while (iGot < message.size()) {
            pollfd p {fd, POLLIN, 0};
            // A silent peer (1 s timeout) or a poll error ends the measurement with -1.
            if (::poll(&p, 1, 1000) <= 0)
                return -1;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                iGot += n;
        }
    }
    // Mean per round, for example 57,000,000 ns over 285 rounds gives 57,000 µs / 285 = 200 µs.
    return double(timer.nsecsElapsed()) / 1000.0 / iRounds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With the 7 runs used here, index 3 is the fourth smallest value, the true middle.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number.
    const int iMegabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int iExchanges = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir work;
    // Trace lines would cost more than the exchanges being measured.
    jlog::installMessageHandler(work.filePath(QStringLiteral("bench.log")));
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loopdesk-pedal-sim"),
        {QStringLiteral("--quit-on-eof"), QStringLiteral("--root"), work.filePath(QStringLiteral("pedal"))});
    // The simulator's first output line is taken as the device path; an empty line after the
    // timeout fails the check below.
    const QString strDevice = readLine(sim);
    if (!strDevice.startsWith(QLatin1Char('/'))) {
        std::fprintf(stderr, "the simulated pedal did not start\n");
        return 1;
    }

    int iResult = 0;
    std::vector<double> floors;
    std::vector<double> exchanges;
    double fUpload = 0;
    double fDownload = 0;
    {
        // The inner block ends the port's and client's lifetimes before the simulator is told to
        // quit.
        SerialPort port(strDevice, SerialPortConfig {});
        ZentrelClient client;
        // The machine may be busy with other work: alternate short runs of the floor and of the
        // exchange, and compare their medians.
        constexpr int kRuns = 7;
        for (int run = 0; run < kRuns; ++run) {
            // The client is detached before echo is switched on, so the floor loop alone reads the
            // echoed bytes on the shared descriptor.
            client.SetPort(nullptr);
            command(sim, "echo on");
            // With 2000 exchanges each run does 2000 / 7 = 285 rounds by integer division, so 1995
            // in all.
            floors.push_back(echoFloorUs(port.descriptor(), iExchanges / kRuns));
            command(sim, "echo off");
            client.SetPort(&port);
            qint32 iValue = 0;
            // The warm-up calls are not timed, but their results still go into iResult, so a
            // failure here also fails the benchmark.
            for (int i = 0; i < 20; ++i) // warm-up
                iResult |= client.GetProperty({}, 7, &iValue);
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < iExchanges / kRuns; ++i)
                iResult |= client.GetProperty({}, 7, &iValue);
            // Microseconds per exchange, in the same unit as the floor so the two medians can be
            // subtracted.
            exchanges.push_back(double(timer.nsecsElapsed()) / 1000.0 / (iExchanges / kRuns));
        }

        const QString strLocal = work.filePath(QStringLiteral("big.bin"));
        {
            QFile f(strLocal);
            f.open(QIODevice::WriteOnly);
            // A 1 MiB block is refilled for each megabyte. Generator seed 1 gives the same file
            // contents on every run.
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            QRandomGenerator gen(1);
            for (int m = 0; m < iMegabytes; ++m) {
                for (qsizetype i = 0; i < block.size(); ++i)
                    block[i] = char(gen.bounded(256));
                f.write(block);
            }
        }
        const double fMB = double(iMegabytes);
        QElapsedTimer timer;
        timer.start();
        iResult |= client.SendLocalFile(strLocal, QStringLiteral("/mnt/nandfs/usr/audio/big.bin"), {});
        // Megabytes per second over the whole transfer; for example, 50 MB in 2.5 s is 20 MB/s.
        fUpload = fMB / (double(timer.nsecsElapsed()) / 1e9);
        timer.restart();
        iResult |= client.GetRemoteFile(
            QStringLiteral("/mnt/nandfs/usr/audio/big.bin"), strLocal + QStringLiteral(".back"), {});
        fDownload = fMB / (double(timer.nsecsElapsed()) / 1e9);
        // Detached while the port still exists, before the block destroys both.
        client.SetPort(nullptr);
    }
    command(sim, "quit");
    sim.waitForFinished(3000);

    const double fFloor = median(floors);
    const double fExchangeUs = median(exchanges);
    // Each valid mean is positive, so a negative minimum means at least one floor run failed.
    const bool bFloorFailed = *std::min_element(floors.begin(), floors.end()) < 0;
    std::printf("Device link benchmark (simulated pedal on a pseudo-terminal)\n");
    std::printf("  SendLocalFile  %d MB: %8.1f MB/s\n", iMegabytes, fUpload);
    std::printf("  GetRemoteFile  %d MB: %8.1f MB/s\n", iMegabytes, fDownload);
    std::printf("  one exchange (%d property reads, median of 7 runs): %8.1f us\n", iExchanges, fExchangeUs);
    std::printf("  baseline, echo peer round trip on the same pty (median of 7 runs): %8.1f us\n", fFloor);
    // Difference of the two medians; for example, 180 µs per exchange minus a 120 µs floor leaves
    // 60 µs.
    std::printf("  client + simulator above the floor: %8.1f us per exchange (aim: < 100 us)\n",
        fExchangeUs - fFloor);
    if (iResult != 0 || bFloorFailed) {
        std::fprintf(stderr, "a transfer or exchange failed\n");
        return 1;
    }
    return 0;
}
