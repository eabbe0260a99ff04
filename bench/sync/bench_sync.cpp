// Matching a 200-slot pedal against a library of 10,000 loops (the plan a synchronization starts
// from, no transfers); baseline in the same run: the scan of the pedal's memory.
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "sync/syncplan.h"
#include "ui/sync/jsynchmaindialogwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {
// The number of slots seeded into the simulated pedal's internal memory; each scan is checked
// against it.
constexpr int kSlots = 200;
// The total number of rows seedLibrary inserts, most with fresh random identifiers.
constexpr int kLibrary = 10000;

// Returns the element at index size / 2: index 1 of the 3 scans, index 2 of the 5 matchings and
// dialogs.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The library: a third of the pedal's loops as they are, a third under a renewed identifier, and
// thousands of others.
bool seedLibrary(JDatabaseManager& database, const stDeviceData& pedal)
{
    QSqlDatabase db = database.database();
    // All 10,000 inserts run in one transaction, with one prepared statement rebound for each row.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO loops (isvalid, inlibrary, Name, Length, StopMode, RhythmType, bpMeasure, bpMinute, "
        "isReversed, isLoop, settingsVersion, audioVersion, guidoriginal, guidpatch) "
        "VALUES ('true', 'true', ?, '00:00.100', 'StopAtEndOfLoop', 'Off', 4, 120, 'false', 'true', 1, 1, ?, "
        "?)"));
    for (int i = 0; i < kLibrary; ++i) {
        QString origin = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString patch = origin;
        // For the first 200 rows, i % 3 == 0 (67 rows) copies both identifiers of pedal loop i and
        // i % 3 == 1 (67 rows) keeps its original identifier with a new patch one. The 66 rows
        // with i % 3 == 2 and all rows from 200 on get fresh identifiers.
        if (i < pedal.listLoops.size() && i % 3 != 2) {
            origin = pedal.listLoops.at(i).strOriginalGuid;
            patch = i % 3 == 0 ? pedal.listLoops.at(i).strPatchGuid
                               : QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        query.addBindValue(QStringLiteral("Loop %1").arg(i));
        query.addBindValue(origin);
        query.addBindValue(patch);
        // The first failed insert stops the seeding and returns false.
        if (!query.exec())
            return false;
    }
    return db.commit();
}
} // namespace

int main(int argc, char** argv)
{
    testenv::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    jlog::silenceDebugOutput();
    if (qEnvironmentVariableIsEmpty("LOOPDESK_BIN_DIR"))
        qputenv("LOOPDESK_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
    strTempDirPath = paths::privateTempFolder();

    JDatabaseManager database;
    if (!database.openDatabase()) {
        std::fprintf(stderr, "cannot open the library\n");
        return 1;
    }
    dbm = &database; // the dialog reads the library through the program's one connection
    PedalSim sim;
    if (!sim.start({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro ZR"),
            QStringLiteral("--seed-internal"), QString::number(kSlots), QStringLiteral("--no-card"),
            QStringLiteral("--seed-seconds"), QStringLiteral("0.1")})) {
        std::fprintf(stderr, "cannot start the simulated pedal: %s\n", qPrintable(sim.errors()));
        return 1;
    }
    JDeviceInterface* facade = JDeviceInterface::CreateInstance();
    stDeviceData detected;
    if (facade->ConnectToPort(sim.devicePath(), &detected) == nullptr) {
        std::fprintf(stderr, "the simulated pedal does not answer\n");
        return 1;
    }
    QList<double> scans;
    QList<double> matches;
    // Declared outside the loop, so the last scan's listing stays available for seeding the
    // library and for matching.
    stDeviceData scanned = detected;
    for (int run = 0; run < 3; ++run) {
        // Every scan starts from the same detected data.
        scanned = detected;
        QElapsedTimer timer;
        timer.start();
        if (!facade->loadInternalLoops(&scanned, nullptr) || scanned.listLoops.size() != kSlots) {
            std::fprintf(stderr, "scan failed\n");
            return 1;
        }
        scans.append(msSince(timer));
    }
    // The library is seeded from the scanned listing, so its identifiers match the pedal's loops
    // as set out in seedLibrary.
    if (!seedLibrary(database, scanned)) {
        std::fprintf(stderr, "cannot fill the library\n");
        return 1;
    }
    int offered = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The index is built inside the timed run, so each matching includes reading the library.
        syncplan::LibraryIndex library;
        library.read(database.database(), scanned.listLoops);
        const QList<syncplan::stRow> rows = syncplan::plan(scanned, library);
        matches.append(msSince(timer));
        // Counts the rows whose reason is not Same; each run overwrites the count, and the last
        // one is printed.
        offered = static_cast<int>(std::count_if(rows.cbegin(), rows.cend(),
            [](const syncplan::stRow& row) { return row.eReason != syncplan::E_REASON::Same; }));
    }
    // The whole dialog as the user gets it: the same matching, then one table row of widgets per
    // offered loop.
    QList<double> dialogs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The dialog is built inside the loop body, so the timer is read before the dialog's
        // destruction at the end of each iteration.
        JSynchMainDialogWidget dialog(nullptr, database);
        dialog.initializeUIComponents(&scanned, nullptr);
        dialogs.append(msSince(timer));
    }
    std::printf(
        "Pedal of %d loops against a library of %d (%d offered); medians\n", kSlots, kLibrary, offered);
    std::printf("  baseline, scan of the memory:        %8.1f ms\n", median(scans));
    std::printf("  matching (library read once + plan):  %8.1f ms = %.1f%% of the scan (aim < 100 ms: %s)\n",
        median(matches), 100.0 * median(matches) / median(scans), median(matches) < 100 ? "met" : "missed");
    std::printf("  matching with the dialog built:       %8.1f ms = %.1f%% of the scan (aim < 100 ms: %s)\n",
        median(dialogs), 100.0 * median(dialogs) / median(scans), median(dialogs) < 100 ? "met" : "missed");
    // Cleared while database still exists; the local object is destroyed when main returns.
    dbm = nullptr;
    JDeviceInterface::DestroyInstance();
    return 0;
}
