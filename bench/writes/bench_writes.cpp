// Copy of a 20-loop list (30 s stereo loops, a third of them needing conversion) onto the
// simulated pedal as the user runs it (pre-flight check, worker, safe slot writes, device rows),
// with full verification over filled slots, with size-only verification over filled slots, and
// with full and with size-only verification onto empty slots (no snapshots). Baseline in the same run: the
// bare uploads of the same files, as sent, through the client, taken before and after the copies of each run
// (the machine's load drifts); each ratio is taken within its run.
//
// The bare downloads of the same files are measured too: a filled slot is read once for its
// snapshot and a full check reads the written loop back, so "the transfers alone" of a case is
// uploads + snapshot reads + read-backs, and its second ratio says what the copy costs above them.
#include "audio/normlib.h"
#include "audio/pedalplan.h"
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/loopupdate.h"
#include "device/pedalmemory.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "pedalwrite/slotwork.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jresourceview.h"
#include "ui/worker/writesettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace {
constexpr int kLoops = 20;
constexpr double kSeconds = 30.0;
constexpr int kListKey = 1;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// A 16-bit stereo WAV with the canonical 44-byte header.
bool writeWav(const QString& strPath, int iRate, double seconds, int iSeed)
{
    const auto frames = static_cast<quint32>(seconds * iRate);
    const auto le = [](QByteArray& out, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    QByteArray wav("RIFF");
    le(wav, 36 + frames * 4, 4);
    wav.append("WAVEfmt ");
    for (const auto& [v, n] : {std::pair {16U, 4}, {1U, 2}, {2U, 2}, {static_cast<quint32>(iRate), 4},
             {static_cast<quint32>(iRate) * 4, 4}, {4U, 2}, {16U, 2}})
        le(wav, v, n);
    wav.append("data");
    le(wav, frames * 4, 4);
    QByteArray samples(static_cast<qsizetype>(frames) * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(samples.data());
    for (quint32 i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / iRate;
        out[2 * i] = static_cast<qint16>(9000.0 * std::sin(2 * M_PI * (220.0 + iSeed) * t));
        out[2 * i + 1] = static_cast<qint16>(9000.0 * std::sin(2 * M_PI * (330.0 + iSeed) * t));
    }
    wav.append(samples);
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

void emptyMemory(const PedalSim& sim)
{
    const QDir memory(sim.internalFolder());
    for (const QString& slot : memory.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(memory.filePath(slot)).removeRecursively();
}
} // namespace

int main(int argc, char** argv)
{
    testenv::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    jlog::silenceDebugOutput(); // trace lines would be timed too
    NormLibSetDiagnostics(false);
    if (qEnvironmentVariableIsEmpty("LOOPDESK_BIN_DIR"))
        qputenv("LOOPDESK_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    strTempDirPath = paths::privateTempFolder();

    dbm = new JDatabaseManager(&app);
    if (!dbm->openDatabase()) {
        std::fprintf(stderr, "cannot open the library\n");
        return 1;
    }

    // The list: every third loop at 48 kHz, the others already in the pedal's format.
    const QTemporaryDir audio;
    QList<stLoop> loops;
    QStringList sent; // the files as they reach the pedal, for the baseline
    QElapsedTimer convertTimer;
    double convertMs = 0;
    for (int i = 0; i < kLoops; ++i) {
        const bool convert = i % 3 == 2;
        const QString path = audio.filePath(QStringLiteral("loop%1.wav").arg(i + 1));
        if (!writeWav(path, convert ? 48000 : 44100, kSeconds, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        stLoop loop;
        loop.iLoopNumber = i + 1;
        loop.strName = QStringLiteral("Loop %1").arg(i + 1);
        loop.strFilePath = path;
        loops << loop;
        // The file as the copy sends it, prepared the way the copy prepares it.
        const QString kept = audio.filePath(QStringLiteral("sent%1.wav").arg(i + 1));
        convertTimer.start();
        QString why;
        if (slotwork::pedalAudio(
                path, pedalplan::plan(path, 2), 2, kept, [] { return true; }, why)
            != slotwork::E_AUDIO::Done) {
            std::fprintf(stderr, "cannot convert %s: %s\n", qPrintable(path), qPrintable(why));
            return 1;
        }
        convertMs += msSince(convertTimer);
        sent << kept;
    }
    if (!slotrows::writeSlots(*dbm, slotrows::stOwner::list(kListKey), 200, loops)) {
        std::fprintf(stderr, "cannot store the list\n");
        return 1;
    }

    PedalSim sim;
    if (!sim.start({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro ZR"),
            QStringLiteral("--internal-kib"), QStringLiteral("2000000")})) {
        std::fprintf(stderr, "cannot start the simulated pedal: %s\n", qPrintable(sim.errors()));
        return 1;
    }
    JDeviceInterface* facade = JDeviceInterface::CreateInstance();
    stDeviceData detected;
    if (facade->ConnectToPort(sim.devicePath(), &detected) == nullptr) {
        std::fprintf(stderr, "the simulated pedal does not answer\n");
        return 1;
    }
    JResourceView pane;
    pane.initializeUIComponents();
    pane.onDeviceDetected(detected);
    if (pane.deviceNodes().size() != 1) {
        std::fprintf(stderr, "the pedal did not load\n");
        return 1;
    }
    JDeviceMemoryNode* memory = pane.deviceNodes().first()->internalNode();
    ScopedScriptedPrompter prompter;
    QString base;
    QString why;
    if (!pedalmemory::baseFolder(*facade->client(), true, base, why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }

    const auto copy = [&](E_VERIFY_WRITES eVerify) {
        writesettings::setVerifyMode(eVerify);
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        const qsizetype asked = prompter->asked.size();
        ::sync(); // what the case before left in the page cache is not this case's to write
        QElapsedTimer timer;
        timer.start();
        pane.copyListOntoMemory(kListKey, memory);
        const double ms = msSince(timer);
        if (prompter->asked.size() != asked + 1) {
            std::fprintf(stderr, "the copy reported: %s\n", qPrintable(prompter->asked.last().strText));
            return -1.0;
        }
        return ms;
    };
    const auto bare = [&]() {
        ::sync(); // what the case before left in the page cache is not this case's to write
        QElapsedTimer timer;
        timer.start();
        const LoopUpdate update(*facade->client());
        for (int i = 0; i < kLoops; ++i) {
            const QString slot = slotfolder::joinRemote(base, slotfolder::remoteName(i + 1));
            if (facade->client()->CreateFolder(slot) != 0
                || facade->client()->CreateFolder(slot + QStringLiteral("/PhraseA")) != 0
                || facade->client()->SendLocalFile(
                       sent.at(i), slot + QStringLiteral("/PhraseA/phrase.wav"), {})
                    != 0)
                return -1.0;
        }
        return msSince(timer);
    };

    const QTemporaryDir fetched;
    const auto bareReads = [&]() {
        ::sync(); // what the case before left in the page cache is not this case's to write
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kLoops; ++i) {
            const QString slot = slotfolder::joinRemote(base, slotfolder::remoteName(i + 1));
            if (facade->client()->GetRemoteFile(slot + QStringLiteral("/PhraseA/phrase.wav"),
                    fetched.filePath(QStringLiteral("read%1.wav").arg(i + 1)), {})
                != 0)
                return -1.0;
        }
        return msSince(timer);
    };

    QList<double> baseline;
    QList<double> reads;
    QList<double> empty;
    QList<double> full;
    QList<double> sizeOnly;
    QList<double> emptySize;
    // Per run: each case over the mean of the run's two baselines, and over its transfers alone.
    QList<double> emptyRatio;
    QList<double> fullRatio;
    QList<double> sizeRatio;
    QList<double> emptySizeRatio;
    QList<double> emptyAbove;
    QList<double> fullAbove;
    QList<double> sizeAbove;
    for (int run = 0; run < runs; ++run) {
        QDir(SnapshotStore::defaultRoot()).removeRecursively();
        emptyMemory(sim);
        const double before = bare();
        emptyMemory(sim);
        empty << copy(E_VERIFY_FULL);
        full << copy(E_VERIFY_FULL);
        sizeOnly << copy(E_VERIFY_SIZE_ONLY);
        reads << bareReads();
        emptyMemory(sim);
        emptySize << copy(E_VERIFY_SIZE_ONLY);
        emptyMemory(sim);
        const double after = bare();
        if (before < 0 || after < 0 || reads.last() < 0 || empty.last() < 0 || full.last() < 0
            || sizeOnly.last() < 0 || emptySize.last() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        const double b = (before + after) / 2;
        const double r = reads.last();
        baseline << b;
        emptyRatio << empty.last() / b;
        fullRatio << full.last() / b;
        sizeRatio << sizeOnly.last() / b;
        emptySizeRatio << emptySize.last() / b;
        emptyAbove << empty.last() / (b + r);
        fullAbove << full.last() / (b + 2 * r);
        sizeAbove << sizeOnly.last() / (b + r);
    }
    QDir(SnapshotStore::defaultRoot()).removeRecursively();
    qint64 bytes = 0;
    for (const QString& file : std::as_const(sent))
        bytes += QFileInfo(file).size();
    std::printf("Copy of a %d-loop list (%.0f s stereo, %d converted, %.1f MiB sent), median of %d:\n",
        kLoops, kSeconds, kLoops / 3, static_cast<double>(bytes) / 1048576.0, runs);
    std::printf("  baseline, bare uploads:            %8.1f ms\n", median(baseline));
    std::printf("  bare downloads of the same files:  %8.1f ms\n", median(reads));
    std::printf("                                                  x baseline  x transfers alone\n");
    std::printf("  full verification, filled slots:   %8.1f ms  %8.2fx  %8.2fx  (upload + 2 reads)\n",
        median(full), median(fullRatio), median(fullAbove));
    std::printf("  size-only, filled slots:           %8.1f ms  %8.2fx  %8.2fx  (upload + 1 read)\n",
        median(sizeOnly), median(sizeRatio), median(sizeAbove));
    std::printf("  full verification, no snapshots:   %8.1f ms  %8.2fx  %8.2fx  (upload + 1 read)\n",
        median(empty), median(emptyRatio), median(emptyAbove));
    std::printf("  size-only, no snapshots:           %8.1f ms  %8.2fx  %8.2fx  (upload)\n",
        median(emptySize), median(emptySizeRatio), median(emptySizeRatio));
    std::printf("  (the conversions alone, measured once: %.1f ms)\n", convertMs);
    // The machine's noise: the spread of the headline ratio over the runs.
    std::printf("  full verification, filled slots, x baseline per run:");
    for (const double ratio : std::as_const(fullRatio))
        std::printf(" %.2f", ratio);
    std::printf("\n");
    return 0;
}
