// Scan of a full 200-slot memory, a full backup and safe slot writes against the simulated
// pedal, each next to a baseline measured in the same run: the bare exchanges a scan needs, the
// same files downloaded bare one after the other, the bare writes.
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

#include <unistd.h>

namespace {
constexpr int kSlots = 200;
constexpr int kRuns = 3;
constexpr int kScanRuns = 7;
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

// What the case before left in the page cache is written out first: the first fsync of a
// snapshot would otherwise pay for the whole file system's dirty pages.
void settle()
{
    ::sync();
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

    // Scan, next to two baselines taken in the same run: as many bare property exchanges, and
    // the scan's own exchanges bare (each slot's WAV header and two descriptions opened, read and
    // closed, nothing parsed). The three take turns so that a busy machine hurts them alike;
    // each ratio is taken within its run.
    const auto timed = [](const auto& work) {
        settle();
        QElapsedTimer timer;
        timer.start();
        const bool ok = work();
        return ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1.0;
    };
    const auto scan
        = [&] { return facade->loadInternalLoops(&data, nullptr) && data.listLoops.size() == kSlots; };
    const auto propertyExchanges = [&] {
        QString value;
        for (int i = 0; i < kSlots * kExchangesPerSlot; ++i) {
            if (facade->client()->GetProperty({}, JDeviceInterface::kPropInternalBase, &value) != 0)
                return false;
        }
        return true;
    };
    const auto fileExchanges = [&] {
        QByteArray block(8192, Qt::Uninitialized);
        for (int slot = 1; slot <= kSlots; ++slot) {
            const QString folder = QString::fromLatin1(PedalSim::kInternalBase)
                + QStringLiteral("Patch%1").arg(slot, 2, 10, QLatin1Char('0'));
            for (const QString& file : {QStringLiteral("/PhraseA/phrase.wav"), QStringLiteral("/patch.xml"),
                     QStringLiteral("/PhraseA/phrase.xml")}) {
                qint64 handle = 0;
                int count = 0;
                if (facade->client()->OpenRemoteFile(folder + file, FileOpenRequest::eRead, &handle) != 0
                    || facade->client()->ReadRemoteFile(
                           handle, block.data(), file.endsWith(QLatin1String(".wav")) ? 44 : 8192, &count)
                        != 0
                    || facade->client()->CloseRemoteFile(handle) != 0)
                    return false;
            }
        }
        return true;
    };
    QList<double> scans;
    QList<double> overProperties;
    QList<double> overFiles;
    for (int run = 0; run < kScanRuns; ++run) {
        const double properties = timed(propertyExchanges);
        const double scanned = timed(scan);
        const double files = timed(fileExchanges);
        if (properties < 0 || scanned < 0 || files < 0) {
            std::fprintf(stderr, "a scan run failed\n");
            return 1;
        }
        scans << scanned;
        overProperties << scanned / properties;
        overFiles << scanned / files;
    }
    std::printf("Scan of %d slots: %8.1f ms (%.2f ms a slot), median of %d runs\n", kSlots, median(scans),
        median(scans) / kSlots, kScanRuns);
    std::printf("  %.2fx %d bare property exchanges, %.2fx the scan's own %d exchanges bare\n",
        median(overProperties), kSlots * kExchangesPerSlot, median(overFiles), kSlots * kExchangesPerSlot);

    // Backup, next to the same files downloaded bare one after the other (no listing, hashes or
    // manifest, the slot folders known in advance), taking turns.
    const qint64 bytes = folderBytes(sim.internalFolder());
    QTemporaryDir target;
    QString error;
    QList<QString> relatives;
    {
        QDirIterator it(sim.internalFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            relatives.append(it.next().mid(sim.internalFolder().size() + 1));
    }
    QList<double> backups;
    QList<double> backupRatios;
    QList<double> historyRatios;
    for (int run = 0; run < kRuns; ++run) {
        const QString bareFolder = target.path() + QStringLiteral("/bare%1").arg(run);
        const double bare = timed([&] {
            for (const QString& relative : std::as_const(relatives)) {
                const QString local = bareFolder + QLatin1Char('/') + relative;
                QDir().mkpath(QFileInfo(local).path());
                if (facade->client()->GetRemoteFile(
                        QString::fromLatin1(PedalSim::kInternalBase) + relative, local, nullptr)
                    != 0)
                    return false;
            }
            return true;
        });
        // The first backup stays: the restores below read from it.
        const QString folder
            = target.path() + (run == 0 ? QStringLiteral("/backup") : QStringLiteral("/backup%1").arg(run));
        const double backedUp = timed([&] { return pedalstore::backup(*facade, folder, nullptr, error); });
        // The window's "Back Up Pedal Now": the same backup into the history's folder, pruned after.
        QString historyId;
        const double history = timed([&] {
            return pedalhistory::backup(*facade, target.path() + QStringLiteral("/history"), {},
                QStringLiteral("backup"), nullptr, nullptr, historyId, error);
        });
        if (bare < 0 || backedUp < 0 || history < 0) {
            std::fprintf(stderr, "a backup run failed: %s\n", qPrintable(error));
            return 1;
        }
        backups << backedUp;
        backupRatios << backedUp / bare;
        historyRatios << history / bare;
    }
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::printf(
        "Full backup, %.1f MiB in %d slots: %6.2f s, %6.2f MiB/s (verified, with manifest), median of %d\n",
        mib, kSlots, median(backups) / 1000.0, mib * 1000.0 / median(backups), kRuns);
    std::printf("  %.2fx the same %lld files downloaded bare; Back Up Pedal Now (into the history) %.2fx\n",
        median(backupRatios), qlonglong(relatives.size()), median(historyRatios));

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
                settle();
                QElapsedTimer clock;
                clock.start();
                if (!writer.writeSlot(true, 200, loop, nullptr, error)) {
                    std::fprintf(stderr, "push failed: %s\n", qPrintable(error));
                    return 1;
                }
                push[m].append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
                for (int slot = 1; slot <= 20; ++slot)
                    empty(slot);
                settle();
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
            settle();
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
            settle();
            QElapsedTimer clock;
            clock.start();
            if (!pedalstore::restore(
                    writer, target.path() + QStringLiteral("/backup"), chosen, nullptr, error)) {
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
