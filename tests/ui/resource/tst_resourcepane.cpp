// The resource pane with a pedal: the simulated pedal on a pseudo-terminal, found by the real
// polling thread through a fake sysfs tree, loaded by the real worker into a real library file.
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "library/jdatabasemanager.h"
#include "support/loopfixture.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/timing.h"
#include "ui/content/jcontentview.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jresourceview.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jdevicedetailswidget.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {
constexpr int kPollMs = 100;
// Upper bound for each wait that covers detection and the worker's full load of a pedal's
// memories; waits that only see a removal use a shorter 10000 ms instead.
constexpr int kLoadTimeoutMs = 30000;

} // namespace

// Each test gets a fresh fixture, sysfs tree, undo stack, toolbar and pane from init(); the
// polling thread is started only after a test has started its pedal, and cleanup() takes
// everything down in reverse.
class TestResourcePane : public QObject {
    Q_OBJECT
private:
    // Holds the library database that the pane and worker write to; rows() counts through it.
    std::unique_ptr<LoopFixture> m_fx;
    // Its path is exported as LOOPDESK_SYSFS_ROOT in init() and handed to each pedal by
    // startPedal(), so the simulator and the poller use the same tree.
    std::unique_ptr<QTemporaryDir> m_sysfs;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JToolbar> m_toolbar;
    std::unique_ptr<JResourceView> m_pane;
    // Null until startPolling(); stopPolling() checks for that, so cleanup() also works in tests
    // that never poll.
    std::unique_ptr<JDeviceManagerThread> m_poller;

    JResourceView& pane() { return *m_pane; }

    // The argument list is taken by value so callers can pass a braced list and still get --sysfs
    // appended; without it the pedal would not appear in the tree the poller reads.
    bool startPedal(PedalSim& pedal, QStringList lstArguments)
    {
        lstArguments << QStringLiteral("--sysfs") << m_sysfs->path();
        return pedal.start(lstArguments);
    }
    void startPolling()
    {
        // No parent: the unique_ptr owns the thread, and kPollMs sets how often it polls.
        m_poller = std::make_unique<JDeviceManagerThread>(nullptr, kPollMs);
        // As the main window relays them; the record arrives as a value.
        connect(m_poller.get(), &JDeviceManagerThread::deviceDetected, m_pane.get(),
            &JResourceView::onDeviceDetected);
        connect(m_poller.get(), &JDeviceManagerThread::deviceRemoved, m_pane.get(),
            &JResourceView::onDeviceRemoved);
        connect(m_poller.get(), &JDeviceManagerThread::memoryStatus, m_pane.get(),
            &JResourceView::updateMemoryStatus);
        // Started only after all three connections exist, so the first detection cannot be emitted
        // before the pane is listening.
        m_poller->start();
    }
    void stopPolling()
    {
        if (!m_poller)
            return;
        // The thread stops on its own once it sees the flag; wait() blocks until it has left its
        // loop.
        m_poller->bRunning = false;
        m_poller->wait();
        // Delivers any signals the thread queued before it ended while the pane still exists, so
        // the thread object can then be destroyed.
        QCoreApplication::processEvents();
        m_poller.reset();
    }
    // The one node, once it is loaded (enabled).
    JDeviceNode* readyNode()
    {
        const QList<JDeviceNode*> nodes = pane().deviceNodes();
        // Returns null while there are no nodes or several, while the node is still disabled, or
        // while the pane reports loading; QTRY loops therefore wait for a finished load and not
        // just a detection.
        return nodes.size() == 1 && nodes.first()->isEnabled() && !pane().isLoadingDevice() ? nodes.first()
                                                                                            : nullptr;
    }
    // Counts library rows matching a raw SQL WHERE fragment.
    int rows(const QString& strWhere) const { return m_fx->count(strWhere); }

private Q_SLOTS:
    void init()
    {
        // Created first because the pane, the worker and rows() all use its database.
        m_fx = std::make_unique<LoopFixture>();
        JDeviceInterface::CreateInstance();
        m_sysfs = std::make_unique<QTemporaryDir>();
        // Set before any poller exists, so the thread reads the temporary tree.
        qputenv("LOOPDESK_SYSFS_ROOT", m_sysfs->path().toLocal8Bit());
        m_undo = std::make_unique<QUndoStack>();
        m_toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        m_toolbar->initializeUIComponents(m_undo.get());
        // The toolbar is published in the global before the pane is created; the device details
        // test later triggers one of its actions.
        pToolBarMain = m_toolbar.get();
        m_pane = std::make_unique<JResourceView>(QStringLiteral("Resources"));
        pane().initializeUIComponents();
        pane().resize(300, 500);
        pane().show();
    }
    void cleanup()
    {
        // Polling stops before the pane goes, so no queued detection or removal can reach a
        // destroyed pane.
        stopPolling();
        m_pane.reset();
        // The device interface singleton goes only after the pane that used it has been destroyed.
        JDeviceInterface::DestroyInstance();
        pToolBarMain = nullptr;
        m_toolbar.reset();
        m_undo.reset();
        m_fx.reset();
        m_sysfs.reset();
        // Unset last, after the temporary directory it named has been removed.
        qunsetenv("LOOPDESK_SYSFS_ROOT");
    }

    void deviceRowsOfBothMemories_data()
    {
        // Runs once with a card and once with --no-card, to check what changes when the external
        // memory is absent.
        QTest::addColumn<bool>("card");
        QTest::newRow("with a card") << true;
        QTest::newRow("without a card") << false;
    }
    void deviceRowsOfBothMemories()
    {
        QFETCH(bool, card);
        PedalSim pedal;
        // Three internal slots are seeded; every other slot stays empty.
        QStringList args {QStringLiteral("--seed-internal"), QStringLiteral("3")};
        if (!card)
            args << QStringLiteral("--no-card");
        QVERIFY2(startPedal(pedal, args), qPrintable(pedal.errors()));
        // The spy exists before polling starts, so it counts the one and only detection.
        QSignalSpy added(&pane(), &JResourceView::deviceNodeAdded);
        startPolling();
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
        JDeviceNode* node = readyNode();
        QCOMPARE(added.size(), 1);
        QCOMPARE(node->getDeviceId(), pedal.devicePath());
        QCOMPARE(node->getDeviceNodeName(), QStringLiteral("Tarvo Kiro ZR"));
        QVERIFY(pane().isDevicePresent());

        const QString device
            = QStringLiteral("deviceid='%1' AND devicename='Tarvo Kiro ZR'").arg(pedal.devicePath());
        // 200 rows, one per slot of the model, filled or not.
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='internal'")), 200);
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='internal' AND isvalid='true'")), 3);
        QCOMPARE(rows(device
                     + QStringLiteral(" AND storagepath='internal' AND isvalid='true' AND \"Loop #\" IN "
                                      "(1,2,3) AND Name LIKE 'Sim Loop %' AND Genre='Test'")),
            3);
        // The external memory still gets its 200 slot rows when there is no card; only the valid
        // count and the node's visibility differ.
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='external'")), 200);
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='external' AND isvalid='true'")), 0);
        QCOMPARE(node->hasExternalStorage(), card);
        // isVisibleTo(node) is used and not isVisible(), so the check does not depend on whether
        // the node's ancestors are shown.
        QCOMPARE(node->externalNode()->isVisibleTo(node), card);
        // The figures were read after loading: the internal memory holds three loops.
        QVERIFY(node->internalNode()->freeLabel()->text() != QStringLiteral("0 MB free"));
    }

    void memoryClicksFillTheContentPaneAndRemovalSelectsTheLibrary()
    {
        JContentView content;
        // The content view is built and connected before the pedal appears, so it follows every
        // selection change made by the pane.
        content.initializeUIComponents();
        content.connectResourcePane(&pane());
        // One library loop gives the library view a known row count of 1 for the checks at the
        // end.
        m_fx->addLibraryLoop(QStringLiteral("Library loop"), m_fx->makeFile(QStringLiteral("a.wav")));
        PedalSim pedal;
        QVERIFY2(startPedal(pedal,
                     {QStringLiteral("--seed-internal"), QStringLiteral("2"), QStringLiteral("--seed-card"),
                         QStringLiteral("1")}),
            qPrintable(pedal.errors()));
        startPolling();
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
        JDeviceNode* node = readyNode();

        // Created after loading, so only the selection changes made by the clicks below are
        // counted.
        QSignalSpy selection(&pane(), &JResourceView::deviceSelectionChanged);
        node->internalNode()->click();
        QCOMPARE(content.firstView()->getSetContentType(), E_CONTENT_INTERNAL);
        // The content model shows all 200 slots of the memory, not only the two seeded ones.
        QCOMPARE(content.firstModel()->rowCount(), 200);
        QCOMPARE(selection.size(), 1);
        QCOMPARE(selection.at(0).at(0).value<JDeviceNode*>(), node);
        node->externalNode()->click();
        QCOMPARE(content.firstView()->getSetContentType(), E_CONTENT_EXTERNAL);
        QCOMPARE(content.firstModel()->rowCount(), 200);
        QVERIFY(node->externalNode()->isChecked());
        QVERIFY(!node->internalNode()->isChecked());

        // Pulling the card: seen as a removal and a new detection; the new node has no external
        // memory to show, but its rows are still there.
        QSignalSpy removed(&pane(), &JResourceView::deviceRemoved);
        QSignalSpy library(&pane(), &JResourceView::librarySelected);
        // The simulator answers each command with a reply that starts with "ok" when it succeeds.
        QVERIFY(pedal.command(QStringLiteral("card off")).startsWith(QStringLiteral("ok")));
        // Both conditions are needed: the removal is counted at once, but the re-detected node
        // still has to finish loading.
        QTRY_VERIFY_WITH_TIMEOUT(removed.size() == 1 && readyNode() != nullptr, kLoadTimeoutMs);
        QVERIFY(!readyNode()->externalNode()->isVisibleTo(readyNode()));
        QCOMPARE(rows(QStringLiteral("storagepath='external'")), 200);
        // Removing the node whose memory was shown selects the library exactly once, so the
        // content pane switches to it.
        QCOMPARE(library.size(), 1);
        QCOMPARE(content.firstView()->getSetContentType(), E_CONTENT_LIBRARY);

        // A memory is selected again, so the unplug below also removes the node that is being
        // shown.
        readyNode()->internalNode()->click();
        QCOMPARE(content.firstView()->getSetContentType(), E_CONTENT_INTERNAL);
        QVERIFY(pedal.command(QStringLiteral("unplug")).startsWith(QStringLiteral("ok")));
        // A removal needs no loading, so a shorter wait is enough.
        QTRY_VERIFY_WITH_TIMEOUT(pane().deviceNodes().isEmpty(), 10000);
        QCOMPARE(removed.size(), 2);
        QCOMPARE(library.size(), 2);
        QVERIFY(pane().libraryEntry()->isSelected());
        QVERIFY(!pane().isDevicePresent());
        QCOMPARE(content.firstView()->getSetContentType(), E_CONTENT_LIBRARY);
        QCOMPARE(content.firstModel()->rowCount(), 1);
        // The unplug deletes every row tied to a device, including the external rows kept after
        // the card was pulled.
        QCOMPARE(rows(QStringLiteral("deviceid IS NOT NULL")), 0);
    }

    void unplugDuringLoadingLeavesNoRowsAndNoWorker()
    {
        PedalSim pedal;
        // A large seed and the --delay option keep the load running long enough for the unplug to
        // land in the middle of it.
        QVERIFY2(startPedal(pedal,
                     {QStringLiteral("--seed-internal"), QStringLiteral("200"), QStringLiteral("--delay"),
                         QStringLiteral("4")}),
            qPrintable(pedal.errors()));
        QSignalSpy removed(&pane(), &JResourceView::deviceRemoved);
        QSignalSpy library(&pane(), &JResourceView::librarySelected);
        // This proves the unplug happened while loading; without it the test would also pass if
        // the load had already finished.
        bool sawLoading = false;
        // Once the node is there the worker is loading behind the dialog: pull the pedal then.
        connect(&pane(), &JResourceView::deviceNodeAdded, this, [&] {
            // Waits 300 ms after the node appears, so the worker has started before the pedal goes
            // away.
            QTimer::singleShot(300, this, [&] {
                sawLoading = pane().isLoadingDevice();
                pedal.command(QStringLiteral("unplug"));
            });
        });
        startPolling();
        // Waits for the loading flag to clear as well, because the removal can be signalled before
        // the worker has wound down.
        QTRY_VERIFY_WITH_TIMEOUT(removed.size() == 1 && !pane().isLoadingDevice(), kLoadTimeoutMs);
        QVERIFY(sawLoading);
        QVERIFY(pane().deviceNodes().isEmpty());
        QCOMPARE(library.size(), 1);
        // A load cut off midway leaves no partial rows behind.
        QCOMPARE(rows(QStringLiteral("deviceid IS NOT NULL")), 0);
        // The worker was joined when its dialog went; its system thread may take a moment to exit.
        QTRY_VERIFY2_WITH_TIMEOUT(!testenv::threadNames().contains(QStringLiteral("JBgThread")),
            qPrintable(testenv::threadNames().join(',')), 2000);
    }

    void cancelledLoadingKeepsTheNodeWithoutRows()
    {
        PedalSim pedal;
        // Seeding and --delay keep the load going long enough for the cancel to arrive during it.
        QVERIFY2(startPedal(pedal,
                     {QStringLiteral("--seed-internal"), QStringLiteral("60"), QStringLiteral("--delay"),
                         QStringLiteral("2")}),
            qPrintable(pedal.errors()));
        // The user presses Cancel in the "Connecting to device" dialog. (The scan of the memory
        // under way runs to its end; nothing after it is loaded or stored.)
        connect(&pane(), &JResourceView::deviceNodeAdded, this, [&] {
            QTimer::singleShot(300, this, [] {
                // Searches every top-level window for the progress dialog's cancel button by its
                // object name and clicks each one found.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("JProgressDialogCancel")))
                        cancel->click();
                }
            });
        });
        startPolling();
        // readyNode() cannot be used here, because a cancelled node stays disabled.
        QTRY_VERIFY_WITH_TIMEOUT(
            pane().deviceNodes().size() == 1 && !pane().isLoadingDevice(), kLoadTimeoutMs);
        JDeviceNode* node = pane().deviceNodes().first();
        // The node stays disabled and carries a non-empty tooltip, but nothing is written for it.
        QVERIFY(!node->isEnabled());
        QVERIFY(!node->toolTip().isEmpty());
        QCOMPARE(rows(QStringLiteral("deviceid IS NOT NULL")), 0);
        // The pedal still counts as present even though its memories were not loaded.
        QVERIFY(pane().isDevicePresent());
    }

    void replugWithinOnePollGivesOneRemovalAndOneNode()
    {
        PedalSim pedal;
        QVERIFY2(startPedal(pedal, {QStringLiteral("--seed-internal"), QStringLiteral("1")}),
            qPrintable(pedal.errors()));
        startPolling();
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
        // Spies are created after the first load, so only the replug's removal and detection are
        // counted.
        QSignalSpy removed(&pane(), &JResourceView::deviceRemoved);
        QSignalSpy added(&pane(), &JResourceView::deviceNodeAdded);
        QVERIFY(pedal.command(QStringLiteral("replug")).startsWith(QStringLiteral("ok")));
        QTRY_VERIFY_WITH_TIMEOUT(added.size() == 1 && readyNode() != nullptr, kLoadTimeoutMs);
        // Several more polls pass to show that no second removal or detection follows the replug;
        // the wait is scaled by the test timing helper.
        QTest::qWait(testtiming::scaled(5 * kPollMs)); // several more polls
        QCOMPARE(removed.size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(pane().deviceNodes().size(), 1);
        QCOMPARE(readyNode()->getDeviceId(), pedal.devicePath());
        // 400 is 200 internal plus 200 external rows for a single device: the old rows were
        // replaced, not added to.
        QCOMPARE(rows(QStringLiteral("deviceid IS NOT NULL")), 400);
    }

    void twoPedalsInARowGetTheirOwnSlotCounts()
    {
        QString firstPath;
        {
            // The first pedal is scoped to this block and is destroyed after its unplug has been
            // seen.
            PedalSim first;
            QVERIFY2(startPedal(first, {QStringLiteral("--seed-internal"), QStringLiteral("2")}),
                qPrintable(first.errors()));
            startPolling();
            QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
            firstPath = first.devicePath();
            // 200 internal rows for the first pedal's model.
            QCOMPARE(rows(QStringLiteral("storagepath='internal'")), 200);
            QVERIFY(first.command(QStringLiteral("unplug")).startsWith(QStringLiteral("ok")));
            QTRY_VERIFY_WITH_TIMEOUT(pane().deviceNodes().isEmpty(), 10000);
        }
        // The poller keeps running from the first pedal, so the same thread has to find the second
        // one.
        PedalSim second;
        QVERIFY2(startPedal(second,
                     {QStringLiteral("--model"), QStringLiteral("Tarvo Kiro"),
                         QStringLiteral("--seed-internal"), QStringLiteral("4")}),
            qPrintable(second.errors()));
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
        QCOMPARE(readyNode()->getDeviceNodeName(), QStringLiteral("Tarvo Kiro"));
        const QString device = QStringLiteral("deviceid='%1'").arg(second.devicePath());
        // The second model has 99 slots per memory; the total of 198 shows the first pedal's rows
        // are gone.
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='internal'")), 99);
        QCOMPARE(rows(device + QStringLiteral(" AND storagepath='external'")), 99);
        QCOMPARE(rows(device + QStringLiteral(" AND isvalid='true'")), 4);
        QCOMPARE(rows(QStringLiteral("deviceid IS NOT NULL")), 198);
    }

    void deviceDetailsShowTheWhoAmIFields()
    {
        {
            // A widget built with no pedal connected reports no details.
            JDeviceDetailsWidget nothing; // no pedal: empty
            QVERIFY(!nothing.hasDetails());
        }
        PedalSim pedal;
        QVERIFY2(startPedal(pedal, {}), qPrintable(pedal.errors()));
        startPolling();
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);

        // The device icon opens the dialog without a nested event loop.
        readyNode()->iconButton()->click();
        // The dialog opens without a nested event loop, so click() returns and the visible dialog
        // can be found by its object name.
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("JDeviceDetailsDialog") && w->isVisible())
                dialog = qobject_cast<QDialog*>(w);
        }
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Device Details"));
        auto* details = dialog->findChild<JDeviceDetailsWidget*>();
        QVERIFY(details != nullptr && details->hasDetails());
        QCOMPARE(details->valueOf(QStringLiteral("Device Name:")), QStringLiteral("Tarvo Kiro ZR"));
        QCOMPARE(details->valueOf(QStringLiteral("Device ID:")), QStringLiteral("4"));
        QCOMPARE(details->valueOf(QStringLiteral("Family ID:")), QStringLiteral("256"));
        QCOMPARE(details->valueOf(QStringLiteral("Firmware Version:")), QStringLiteral("0120 (288)"));
        QCOMPARE(details->valueOf(QStringLiteral("Protocol Version:")), QStringLiteral("1"));
        QCOMPARE(details->valueOf(QStringLiteral("Device GUID:")),
            QStringLiteral("5a1e0000-0101-4000-8000-000000000004"));
        // The QPointer becomes null once the dialog is deleted, so the wait below proves that
        // accepting also deletes the dialog.
        const QPointer<QDialog> guard(dialog);
        details->onClickOk();
        QTRY_VERIFY(guard.isNull()); // accepted and deleted

        // The toolbar's Device Details action opens the same dialog.
        m_toolbar->getAction(JToolbar::E_ACTION_DEVICE_DETAILS)->trigger();
        // Same search as above; the dialog from the icon is already gone, so only the toolbar's
        // dialog can match.
        QDialog* fromToolbar = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("JDeviceDetailsDialog") && w->isVisible())
                fromToolbar = qobject_cast<QDialog*>(w);
        }
        QVERIFY(fromToolbar != nullptr);
        QCOMPARE(fromToolbar->findChild<JDeviceDetailsWidget*>()->valueOf(QStringLiteral("Device Name:")),
            QStringLiteral("Tarvo Kiro ZR"));
        fromToolbar->close();
    }
};

LOOPDESK_GUI_TEST_MAIN(TestResourcePane)
#include "tst_resourcepane.moc"
