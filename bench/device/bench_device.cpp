// Scan of a full 200-slot memory and throughput of a full backup, both against the simulated
// pedal, each next to a baseline measured in the same run: the bare exchanges a scan needs, and
// one large file fetched in a single transfer.
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/pedalstore.h"
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSlots = 200;
constexpr int kRuns = 3;
// Exchanges per slot in a scan: open, read, close of the WAV header and of each description.
constexpr int kExchangesPerSlot = 9;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    testenv::isolate();
    QCoreApplication app(argc, argv);
    jlog::silenceDebugOutput(); // trace lines would be timed too
    if (qEnvironmentVariableIsEmpty("LOOPDESK_BIN_DIR"))
        qputenv("LOOPDESK_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    strTempDirPath = paths::privateTempFolder();

    PedalSim sim;
    if (!sim.start({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro ZR"),
            QStringLiteral("--seed-internal"), QString::number(kSlots), QStringLiteral("--seed-seconds"),
            QString::number(seconds), QStringLiteral("--no-card")})) {
        std::fprintf(stderr, "cannot start the simulated pedal: %s\n", qPrintable(sim.errors()));
        return 1;
    }
    JDeviceInterface* facade = JDeviceInterface::CreateInstance();
    stDeviceData data;
    if (facade->ConnectToPort(sim.devicePath(), &data) == nullptr) {
        std::fprintf(stderr, "the simulated pedal does not answer\n");
        return 1;
    }
    std::printf("Pedal: %s, %d slots of %.1f s stereo audio in the internal memory\n",
        qPrintable(data.strDeviceName), kSlots, seconds);

    // Scan.
    QList<double> scans;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!facade->loadInternalLoops(&data, nullptr) || data.listLoops.size() != kSlots) {
            std::fprintf(stderr, "scan failed (%lld slots)\n", qlonglong(data.listLoops.size()));
            return 1;
        }
        scans.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    QList<double> floors;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString value;
        for (int i = 0; i < kSlots * kExchangesPerSlot; ++i)
            facade->client()->GetProperty({}, JDeviceInterface::kPropInternalBase, &value);
        floors.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Scan of %d slots:            %8.1f ms (%.2f ms a slot), median of %d\n", kSlots,
        median(scans), median(scans) / kSlots, kRuns);
    std::printf("  baseline, %d bare exchanges: %8.1f ms (%.2f ms a slot)\n", kSlots * kExchangesPerSlot,
        median(floors), median(floors) / kSlots);

    // Backup.
    const qint64 bytes = folderBytes(sim.internalFolder());
    QTemporaryDir target;
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!pedalstore::backup(*facade, target.path() + QStringLiteral("/backup"), nullptr, error)) {
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
        return 1;
    }
    const double backupSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    // Baseline: the same number of bytes as one file in one transfer.
    {
        QFile big(sim.internalFolder() + QStringLiteral("/bench.bin"));
        if (!big.open(QIODevice::WriteOnly) || big.write(QByteArray(bytes, '\x5a')) != bytes)
            return 1;
    }
    timer.restart();
    if (facade->client()->GetRemoteFile(QStringLiteral("/mnt/nandfs/usr/audio/bench.bin"),
            target.path() + QStringLiteral("/bench.bin"), nullptr)
        != 0) {
        std::fprintf(stderr, "baseline transfer failed\n");
        return 1;
    }
    const double rawSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::printf("Full backup, %.1f MiB in %d slots: %6.2f s, %6.2f MiB/s (verified, with manifest)\n", mib,
        kSlots, backupSeconds, mib / backupSeconds);
    std::printf(
        "  baseline, one %.1f MiB file:      %6.2f s, %6.2f MiB/s\n", mib, rawSeconds, mib / rawSeconds);
    JDeviceInterface::DestroyInstance();
    return 0;
}
