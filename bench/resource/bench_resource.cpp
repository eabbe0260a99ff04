// From a detected pedal to its enabled node: a Tarvo Kiro ZR with 200 loops inside and a card of
// 200 loops, against the simulated pedal. The baseline, measured in the same run and alternated
// with it, is the bare scan of both memories through the device facade; what the pane adds on top
// is mostly the 400 device rows.
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jresourceview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSlots = 200;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int deviceRows()
{
    QSqlQuery query(dbm->database());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM loops WHERE deviceid IS NOT NULL AND isvalid='true'"));
    return query.next() ? query.value(0).toInt() : -1;
}
} // namespace

int main(int argc, char** argv)
{
    testenv::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    jlog::silenceDebugOutput(); // trace lines would be timed too
    if (qEnvironmentVariableIsEmpty("LOOPDESK_BIN_DIR"))
        qputenv("LOOPDESK_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    strTempDirPath = paths::privateTempFolder();

    dbm = new JDatabaseManager(&app);
    if (!dbm->openDatabase()) {
        std::fprintf(stderr, "cannot open the library\n");
        return 1;
    }

    PedalSim sim;
    if (!sim.start({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro ZR"),
            QStringLiteral("--seed-internal"), QString::number(kSlots), QStringLiteral("--seed-card"),
            QString::number(kSlots), QStringLiteral("--seed-seconds"), QStringLiteral("0.1")})) {
        std::fprintf(stderr, "cannot start the simulated pedal: %s\n", qPrintable(sim.errors()));
        return 1;
    }
    JDeviceInterface* facade = JDeviceInterface::CreateInstance();
    stDeviceData detected;
    if (facade->ConnectToPort(sim.devicePath(), &detected) == nullptr) {
        std::fprintf(stderr, "the simulated pedal does not answer\n");
        return 1;
    }
    std::printf("Pedal: %s, %d loops inside and %d on the card; median of %d alternating runs\n",
        qPrintable(detected.strDeviceName), kSlots, kSlots, runs);

    JResourceView pane;
    pane.initializeUIComponents();

    QList<double> scans;
    QList<double> nodes;
    QList<double> stores;
    for (int run = 0; run < runs; ++run) {
        // Baseline: the bare scan of both memories.
        stDeviceData scanned = detected;
        QElapsedTimer timer;
        timer.start();
        const bool scanOk = facade->loadInternalLoops(&scanned, nullptr) && scanned.listLoops.size() == kSlots
            && facade->loadExternalLoops(&scanned, nullptr) && scanned.listLoops.size() == kSlots;
        scans.append(msSince(timer));
        if (!scanOk) {
            std::fprintf(stderr, "scan failed\n");
            return 1;
        }

        // The pane: node, worker behind its dialog, both scans, 400 rows, figures, enabled node.
        timer.restart();
        pane.onDeviceDetected(detected);
        nodes.append(msSince(timer));
        const QList<JDeviceNode*> shown = pane.deviceNodes();
        if (shown.size() != 1 || !shown.first()->isEnabled() || deviceRows() != 2 * kSlots) {
            std::fprintf(stderr, "the node did not become ready (%d filled rows)\n", deviceRows());
            return 1;
        }

        // The rows alone, written again from the last scan's listing.
        timer.restart();
        pane.updateDBWithDeviceLoops(scanned, false);
        stores.append(msSince(timer));
        pane.onDeviceRemoved();
        QCoreApplication::processEvents();
    }
    const double scan = median(scans);
    const double node = median(nodes);
    std::printf("Detection to an enabled node:      %8.1f ms\n", node);
    std::printf("  baseline, bare scan of both:     %8.1f ms\n", scan);
    std::printf(
        "  ratio node / scan:               %8.3f (%+.1f%%)\n", node / scan, 100.0 * (node - scan) / scan);
    std::printf("Storing one memory's 200 rows:     %8.1f ms (%.1f%% of the scan for both memories' 400)\n",
        median(stores), 100.0 * 2.0 * median(stores) / scan);
    JDeviceInterface::DestroyInstance();
    return 0;
}
