// Scan of a full 200-slot memory and throughput of a full backup, both against the simulated
// pedal, each next to a baseline measured in the same run: the bare exchanges a scan needs, the
// same files downloaded bare one after the other, and one large file fetched in a single transfer.
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/pedalhistory.h"
#include "device/pedalstore.h"
#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"
#include "support/pedalsim.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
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

// A canonical pedal WAV of `seconds` of stereo, with both descriptions, as a slot folder.
bool makeLoop(const QString& strFolder, double seconds)
{
    const auto frames = static_cast<quint32>(seconds * 44100.0);
    const auto le = [](QByteArray& out, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    QByteArray wav("RIFF");
    le(wav, 36 + frames * 4, 4);
    wav.append("WAVEfmt ");
    for (const auto& [v, n] :
        {std::pair {16U, 4}, {1U, 2}, {2U, 2}, {44100U, 4}, {176400U, 4}, {4U, 2}, {16U, 2}})
        le(wav, v, n);
    wav.append("data");
    le(wav, frames * 4, 4);
    QByteArray samples(static_cast<qsizetype>(frames) * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 2654435761U) >> 24);
    wav.append(samples);
    const auto put = [](const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    return put(strFolder + QStringLiteral("/PhraseA/phrase.wav"), wav)
        && put(strFolder + QStringLiteral("/PhraseA/phrase.xml"), "<TarvoPhrase/>")
        && put(strFolder + QStringLiteral("/patch.xml"), "<TarvoPatch/>");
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
    // The window's "Back Up Pedal Now": the same backup into the history's folder, pruned after.
    timer.restart();
    QString historyId;
    if (!pedalhistory::backup(*facade, target.path() + QStringLiteral("/history"), {},
            QStringLiteral("backup"), nullptr, nullptr, historyId, error)) {
        std::fprintf(stderr, "history backup failed: %s\n", qPrintable(error));
        return 1;
    }
    const double historySeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    // Baseline: the same files downloaded one after the other, bare (no listing, hashes or
    // manifest), the slot folders known in advance.
    QList<QString> relatives;
    {
        QDirIterator it(sim.internalFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            relatives.append(it.next().mid(sim.internalFolder().size() + 1));
    }
    const QString bareFolder = target.path() + QStringLiteral("/bare");
    timer.restart();
    for (const QString& relative : std::as_const(relatives)) {
        const QString local = bareFolder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(local).path());
        if (facade->client()->GetRemoteFile(
                QString::fromLatin1(PedalSim::kInternalBase) + relative, local, nullptr)
            != 0) {
            std::fprintf(stderr, "bare download of %s failed\n", qPrintable(relative));
            return 1;
        }
    }
    const double bareSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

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
    std::printf("  baseline, the same %lld files downloaded bare: %6.2f s (backup %.2fx)\n",
        qlonglong(relatives.size()), bareSeconds, backupSeconds / bareSeconds);
    std::printf("  Back Up Pedal Now (the window's, into the history): %6.2f s (%.2fx the bare downloads)\n",
        historySeconds, historySeconds / bareSeconds);
    std::printf(
        "  baseline, one %.1f MiB file:      %6.2f s, %6.2f MiB/s\n", mib, rawSeconds, mib / rawSeconds);
    // Safe slot writes: one 30 s stereo loop pushed, and 20 slots of the backup restored, each
    // with full verification, size-only and the bare write, into emptied slots (no snapshot), the
    // modes taking turns so that a busy machine hurts them alike. Then the same push over a
    // filled slot, which snapshots it first.
    {
        const QString base = QString::fromLatin1(PedalSim::kInternalBase);
        const auto empty = [&](int iSlot) {
            facade->client()->DeleteRecursively(
                base + QStringLiteral("Patch%1").arg(iSlot, 2, 10, QLatin1Char('0')));
        };
        stSlotSource loop;
        if (!makeLoop(target.path() + QStringLiteral("/loop30"), 30.0)
            || !SafeSlotWriter::sourceFromFolder(target.path() + QStringLiteral("/loop30"), loop, error)) {
            std::fprintf(stderr, "cannot prepare the loop: %s\n", qPrintable(error));
            return 1;
        }
        QList<stSlotSource> slots;
        for (int slot = 1; slot <= 20; ++slot) {
            stSlotSource source;
            if (!SafeSlotWriter::sourceFromFolder(target.path()
                        + QStringLiteral("/backup/Internal/Patch%1").arg(slot, 2, 10, QLatin1Char('0')),
                    source, error))
                return 1;
            slots.append(source);
        }
        const E_VERIFY_WRITES modes[] = {E_VERIFY_FULL, E_VERIFY_SIZE_ONLY, E_VERIFY_NONE};
        const char* names[] = {"full verification", "size only", "bare write"};
        QList<double> push[3];
        QList<double> restore[3];
        SnapshotStore store(target.path() + QStringLiteral("/Snapshots"));
        for (int run = 0; run < kRuns; ++run) {
            for (int m = 0; m < 3; ++m) {
                SafeSlotWriter writer(*facade, store, modes[m]);
                empty(200);
                QElapsedTimer clock;
                clock.start();
                if (!writer.writeSlot(true, 200, loop, nullptr, error)) {
                    std::fprintf(stderr, "push failed: %s\n", qPrintable(error));
                    return 1;
                }
                push[m].append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                for (int slot = 1; slot <= 20; ++slot)
                    empty(slot);
                clock.restart();
                for (int slot = 1; slot <= 20; ++slot) {
                    if (!writer.writeSlot(true, slot, slots.at(slot - 1), nullptr, error)) {
                        std::fprintf(stderr, "restore failed: %s\n", qPrintable(error));
                        return 1;
                    }
                }
                restore[m].append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        }
        QList<double> overwrite;
        for (int run = 0; run < kRuns; ++run) {
            SnapshotStore fresh(target.path() + QStringLiteral("/Snapshots-%1").arg(run));
            SafeSlotWriter writer(*facade, fresh, E_VERIFY_FULL);
            QElapsedTimer clock;
            clock.start();
            if (!writer.writeSlot(true, 200, loop, nullptr, error))
                return 1;
            overwrite.append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        // The command line's restore of 20 filled slots from the backup: the backup checked,
        // room for each memory, and per slot a snapshot of what it holds, the write and the full
        // read-back.
        QList<double> restoreFilled;
        pedalstore::stRestoreOptions chosen;
        chosen.bInternalOnly = true;
        for (int slot = 1; slot <= 20; ++slot)
            chosen.slots.append(slot);
        for (int run = 0; run < kRuns; ++run) {
            SnapshotStore fresh(target.path() + QStringLiteral("/Snapshots-restore-%1").arg(run));
            SafeSlotWriter writer(*facade, fresh, E_VERIFY_FULL);
            QElapsedTimer clock;
            clock.start();
            if (!pedalstore::restore(
                    *facade, writer, target.path() + QStringLiteral("/backup"), chosen, nullptr, error)) {
                std::fprintf(stderr, "restore over filled slots failed: %s\n", qPrintable(error));
                return 1;
            }
            restoreFilled.append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        const double bareMiB = static_cast<double>(loop.files.first().iSize + 100) / (1024.0 * 1024.0);
        std::printf("Push of one 30 s stereo loop (%.1f MiB), median of %d:\n", bareMiB, kRuns);
        for (int m = 0; m < 3; ++m)
            std::printf("  %-18s %8.1f ms  %.2fx the bare write\n", names[m], median(push[m]),
                median(push[m]) / median(push[2]));
        std::printf("  %-18s %8.1f ms  %.2fx (full verification over a filled slot, snapshot first)\n",
            "overwrite", median(overwrite), median(overwrite) / median(push[2]));
        std::printf("Restore of 20 slots (%.1f s stereo each), median of %d:\n", seconds, kRuns);
        for (int m = 0; m < 3; ++m)
            std::printf("  %-18s %8.1f ms  %.2fx the bare write\n", names[m], median(restore[m]),
                median(restore[m]) / median(restore[2]));
        std::printf("  %-18s %8.1f ms  %.2fx (the command line's restore over the filled slots, full "
                    "verification, snapshots first)\n",
            "restore", median(restoreFilled), median(restoreFilled) / median(restore[2]));
    }
    JDeviceInterface::DestroyInstance();
    return 0;
}
