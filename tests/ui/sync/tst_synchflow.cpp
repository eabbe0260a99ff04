// Synchronization from the user's side: the refusal, the dialog run through the prompt seam, the
// choices handed to the worker as values, the follow-up, renames written to the simulated pedal,
// the automatic start that waits for other dialogs, and one whole run from pedal to library.
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "support/loopfixture.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "support/testloops.h"
#include "ui/resource/jresourceview.h"
#include "ui/shell/jmainwindow.h"
#include "ui/sync/jsynchdialoglineedit.h"
#include "ui/sync/jsynchdialogwidget.h"
#include "ui/sync/jsynchflow.h"
#include "ui/sync/jsynchmaindialogwidget.h"
#include "ui/sync/jtablewidgetcheckbox.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/worker/jbgthread.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QUndoStack>

#include <atomic>

using testfiles::contents;

namespace {
// Upper bound for the polling waits, 30 seconds, so a slow machine still sees the dialog open
// before the wait fails.
constexpr int kWaitMs = 30000;
// kOrigin is shared by the library loop and the pedal's slot 2, while the two patch identifiers
// differ, so the same loop reads as changed between the two sides.
const QString kOrigin = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kLibraryPatch = QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289510");
const QString kPedalPatch = QStringLiteral("0f8fad5b-d9cb-469f-a165-708677289511");

// Scripts receive only the QDialog, so the synchronization widget is looked up among its children;
// findChild gives nullptr when none is there.
JSynchMainDialogWidget* widgetOf(QDialog& dialog)
{
    return dialog.findChild<JSynchMainDialogWidget*>();
}

// A choice as "I2 001 guid": memory and slot, the three flags, whether identifiers are new.
QString summary(const syncapply::stChoice& choice)
{
    // Fills six placeholders in order: 'I' or 'E', the slot number unpadded, the three flags as 0
    // or 1, then " guid" or nothing. For example, an internal slot 2 marked only to replace in the
    // library gives "I2 001", and a card slot 7 added with fresh identifiers gives "E7 100 guid".
    return QStringLiteral("%1%2 %3%4%5%6")
        .arg(choice.bInternal ? QLatin1Char('I') : QLatin1Char('E'))
        .arg(choice.loop.iLoopNumber)
        .arg(int(choice.bAddToLibrary))
        .arg(int(choice.bReplaceOnTarvo))
        .arg(int(choice.bReplaceInLibrary))
        .arg(choice.bNewGuid ? QStringLiteral(" guid") : QString());
}

QString firstValue(const QString& strSql)
{
    QSqlQuery query(dbm->database());
    return query.exec(strSql) && query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}
} // namespace

class TestSynchFlow : public QObject {
    Q_OBJECT
private:
    // These objects are made for each test in init() and released in cleanup(), so no toolbar,
    // pane or pedal outlives one test.
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JToolbar> m_toolbar;
    std::unique_ptr<JResourceView> m_pane;
    std::unique_ptr<PluggedPedal> m_pedal;

    // The simulated pedal, reached by the facade, with its internal memory read (and cached).
    bool plugIn(const QStringList& args, stDeviceData& listing)
    {
        // Any earlier pedal is replaced. It fails when the simulator does not start or the facade
        // cannot connect, and otherwise returns whatever the internal-memory load reports.
        m_pedal = std::make_unique<PluggedPedal>();
        if (!m_pedal->start(args) || !m_pedal->connectFacade())
            return false;
        // Marks the listing as internal before loading, so it is read and later shown as the
        // pedal's internal memory.
        listing.bInternal = true;
        return JDeviceInterface::GetInstance()->loadInternalLoops(&listing, nullptr);
    }
    void libraryLoop(const QString& strName, const QString& strOrigin, const QString& strPatch)
    {
        // Inserts a valid library row with the given name and identifiers; length, versions and
        // tempo are fixed, because the tests compare only the name and identifiers.
        m_fx->insert({{QStringLiteral("isvalid"), QStringLiteral("true")},
            {QStringLiteral("inlibrary"), QStringLiteral("true")}, {QStringLiteral("Name"), strName},
            {QStringLiteral("Length"), QStringLiteral("00:04.000")}, {QStringLiteral("audioVersion"), 1},
            {QStringLiteral("settingsVersion"), 1}, {QStringLiteral("bpMeasure"), 0},
            {QStringLiteral("bpMinute"), 0}, {QStringLiteral("isReversed"), QStringLiteral("false")},
            {QStringLiteral("isLoop"), QStringLiteral("false")}, {QStringLiteral("guidoriginal"), strOrigin},
            {QStringLiteral("guidpatch"), strPatch}});
    }

private Q_SLOTS:
    void init()
    {
        // List rows and library audio files from an earlier test are wiped, so the queries by list
        // name and the file checks see only what this test creates.
        m_fx = std::make_unique<LoopFixture>();
        dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM tarvolists")));
        QDir(paths::libraryAudioFolder()).removeRecursively();
        // The device interface singleton is recreated for every test and destroyed in cleanup().
        JDeviceInterface::CreateInstance();
        m_undo = std::make_unique<QUndoStack>();
        m_toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        m_toolbar->initializeUIComponents(m_undo.get());
        // The global toolbar pointer is set to this test's toolbar and is cleared again before
        // that toolbar is destroyed, so it never points at a freed object.
        pToolBarMain = m_toolbar.get();
        m_pane = std::make_unique<JResourceView>(QStringLiteral("Resources"));
        m_pane->initializeUIComponents();
    }
    void cleanup()
    {
        // Teardown runs roughly in reverse of setup, with the device interface dropped before the
        // simulated pedal its facade was connected to.
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        m_pane.reset();
        pToolBarMain = nullptr;
        m_toolbar.reset();
        m_undo.reset();
        m_fx.reset();
    }

    // No listing at all, an empty internal memory, and two empty memories must all lead to the
    // same refusal.
    void refusedWithoutLoops_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<bool>("external");
        QTest::newRow("no listing") << false << false;
        QTest::newRow("empty internal memory") << true << false;
        QTest::newRow("both memories empty") << true << true;
    }
    void refusedWithoutLoops()
    {
        QFETCH(bool, internal);
        QFETCH(bool, external);
        // The one message box is answered with Ok; no dialog script is queued, because no
        // synchronization dialog may open.
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        prompter->answers << QMessageBox::Ok;
        const stDeviceData empty;
        // Each memory is passed either as a pointer to an empty listing or as nullptr, depending
        // on the row.
        JMainWindow::showSynchDialog(internal ? &empty : nullptr, external ? &empty : nullptr);
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Synchronization Failed"));
        QCOMPARE(prompter->asked.first().strText,
            QStringLiteral("Either the device is not connected or the loops are not available in the device "
                           "for Synchronization with the Library."));
        // The refusal has no parent window, and no dialog title was recorded, so the
        // synchronization dialog never opened.
        QVERIFY(prompter->askedParents.first().isNull());
        QVERIFY(prompter->dialogTitles.isEmpty());
    }

    // What OK hands to the worker is a value built from the boxes; what comes back is followed
    // up on the GUI thread: lists of the added loops, and one message for what failed.
    void choicesReachTheWorkerAsValues_data()
    {
        QTest::addColumn<bool>("internalCleared");
        QTest::addColumn<QStringList>("choices");
        // Internal: slot 1 new (its Add cleared by the user), slot 2 changed on the pedal; the
        // card: slot 7 new and without identifiers.
        QTest::newRow("both memories") << false << QStringList({"I2 001", "E7 100 guid"});
        QTest::newRow("internal cleared") << true << QStringList({"E7 100 guid"});
    }
    void choicesReachTheWorkerAsValues()
    {
        QFETCH(bool, internalCleared);
        QFETCH(QStringList, choices);
        // The library already holds "Groove" with kOrigin. The pedal's slot 2 carries the same
        // origin with another patch identifier, while slot 1 has identifiers of its own.
        libraryLoop(QStringLiteral("Groove"), kOrigin, kLibraryPatch);
        stDeviceData internal;
        internal.listLoops
            = {listedLoop(1, QStringLiteral("Fresh"), QStringLiteral("9a1f8a2e-0000-4000-8000-000000000001"),
                   QStringLiteral("9a1f8a2e-0000-4000-8000-000000000002")),
                listedLoop(2, QStringLiteral("Groove"), kOrigin, kPedalPatch, 2)};
        stDeviceData external;
        external.bInternal = false;
        // The card's loop is listed without identifiers, so whatever choice reaches the worker for
        // it must carry fresh ones.
        external.listLoops = {listedLoop(7, QStringLiteral("Card Loop"))};

        // The real synchronize operation is swapped for a stub that copies the request and counts
        // its calls. The previous operation is saved and put back right after the dialog returns,
        // so later tests get the real one.
        JBgThread::stSynchronize seen;
        // The counter is atomic so that it can be read safely on the GUI thread whichever thread
        // ran the stub.
        std::atomic_int runs {0};
        const JBgThread::Operation previous = JBgThread::setOperation(JBgThread::E_SYNCHRONIZE,
            JBgThread::typed<JBgThread::stSynchronize>(
                [&](JBgThread&, JBgThread::stSynchronize& payload, JBgThread::stOutcome& outcome) {
                    seen.request = payload.request;
                    ++runs;
                    // The card's loop reached the library folder; another step failed.
                    stLoop added = payload.request.choices.last().loop;
                    added.strFilePath = payload.request.strLibraryFolder + QStringLiteral("/Card Loop.wav");
                    payload.result.addedExternal = {added};
                    payload.result.failures = {QStringLiteral("Slot 9 could not be written.")};
                    outcome.bData = true;
                }));

        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // The script checks the dialog's title and fixed size, clears the Add box on row 0 (slot
        // 1), and drops the whole internal memory in the cleared case. It then names the card's
        // list, clicks the card's preserve box, and presses OK.
        prompter->dialogScripts.enqueue([&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Synchronize Library"));
            QCOMPARE(dialog.size(), QSize(700, 650));
            JSynchMainDialogWidget* widget = widgetOf(dialog);
            QVERIFY(widget != nullptr);
            widget->internalTable()->choiceBox(0, JSynchDialogWidget::E_COLUMN_ADD_TO_LIBRARY)->click();
            if (internalCleared)
                widget->internalBox()->click();
            JSynchDialogWidget* card = widget->externalTable();
            card->tarvoListNameEdit()->setText(QStringLiteral("Card loops"));
            card->preserveLoopBox()->click();
            widget->okButton()->click();
        });
        // The only message expected after OK is the one that lists the failed steps.
        prompter->answers << QMessageBox::Ok; // the message naming what failed
        JMainWindow::showSynchDialog(&internal, &external);
        JBgThread::setOperation(JBgThread::E_SYNCHRONIZE, previous);

        // By the time showSynchDialog returns, the worker has run exactly once and its follow-up
        // has finished, so everything below can be checked at once.
        QCOMPARE(runs.load(), 1);
        QStringList got;
        for (const syncapply::stChoice& choice : std::as_const(seen.request.choices))
            got << summary(choice);
        QCOMPARE(got, choices);
        // The library folder is handed over with native separators.
        QCOMPARE(seen.request.strLibraryFolder, QDir::toNativeSeparators(paths::libraryAudioFolder()));
        const syncapply::stChoice& card = seen.request.choices.last();
        // A fresh identifier is 36 characters long, and for a loop that had none, the original and
        // patch identifiers come out equal.
        QCOMPARE(card.loop.strPatchGuid.size(), 36);
        QCOMPARE(card.loop.strOriginalGuid, card.loop.strPatchGuid);

        // The card's list holds its loop in the loop's own slot.
        const QString key = firstValue(QStringLiteral("SELECT id FROM tarvolists WHERE Name='Card loops'"));
        QVERIFY(key != QStringLiteral("<none>"));
        QCOMPARE(firstValue(
                     QStringLiteral("SELECT Name FROM loops WHERE tarvolistid=%1 AND \"Loop #\"=7").arg(key)),
            QStringLiteral("Card Loop"));
        QCOMPARE(firstValue(QStringLiteral(
                     "SELECT count(*) FROM loops WHERE inlibrary='true' AND Name='Card Loop'")),
            QStringLiteral("1"));
        // All failures come in one message titled "Synchronize", which contains the stub's failure
        // text.
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Synchronize"));
        QVERIFY(prompter->asked.first().strText.contains(QStringLiteral("Slot 9 could not be written.")));
    }

    // Cancel, closing, and the pedal pulled out all end the dialog without applying anything.
    void endedWithoutApplying_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("closed") << QStringLiteral("closed");
        QTest::newRow("pedal removed") << QStringLiteral("removed");
    }
    void endedWithoutApplying()
    {
        QFETCH(QString, how);
        // The window is built only so that deviceRemoved() can be emitted while the dialog is
        // open.
        JMainWindow window; // only as the source of deviceRemoved()
        std::atomic_int runs {0};
        // The stub only counts calls; any run would mean something was applied.
        const JBgThread::Operation previous = JBgThread::setOperation(
            JBgThread::E_SYNCHRONIZE, [&](JBgThread&, const JJobPayload&, JBgThread::stOutcome&) { ++runs; });
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        bool closed = false;
        prompter->dialogScripts.enqueue([&](QDialog& dialog) {
            // Each row ends the dialog in its own way, and whether the dialog is still visible is
            // recorded right after.
            if (how == QStringLiteral("cancel"))
                widgetOf(dialog)->cancelButton()->click();
            else if (how == QStringLiteral("closed"))
                dialog.close();
            else
                Q_EMIT window.deviceRemoved();
            closed = !dialog.isVisible();
        });
        stDeviceData internal;
        internal.listLoops = {listedLoop(1, QStringLiteral("Fresh"))};
        JMainWindow::showSynchDialog(&internal, nullptr);
        JBgThread::setOperation(JBgThread::E_SYNCHRONIZE, previous);
        // The dialog closed in every case, the worker never ran, and no message was shown.
        QVERIFY(closed);
        QCOMPARE(runs.load(), 0);
        QVERIFY(prompter->asked.isEmpty());
    }

    // A name edited in the table is written to the pedal's slot and its row at once, unless it
    // only changes letter case or is empty: then the old name comes back and nothing is written.
    // The status bar's line counts what was done, what was not, and says a stopped run.
    void summaryCountsWhatWasDone()
    {
        // Two internal additions plus one external give "3 added". Without the cancelled flag and
        // with 0 not done, the line ends after the library count; with bCancelled and 2 not done,
        // it adds "2 not done (stopped)".
        syncapply::stResult result;
        result.addedInternal = {stLoop(), stLoop()};
        result.addedExternal = {stLoop()};
        result.iReplacedOnPedal = 1;
        QCOMPARE(synchflow::summary(result, 0),
            QStringLiteral(
                "Synchronized: 3 added to the library, 1 replaced on the pedal, 0 replaced in the library."));
        result.bCancelled = true;
        QCOMPARE(synchflow::summary(result, 2),
            QStringLiteral("Synchronized: 3 added to the library, 1 replaced on the pedal, 0 replaced in the "
                           "library, 2 not done (stopped)."));
    }

    void renameWritesThePedal_data()
    {
        // A change of letter case only ("SIM LOOP 1") or an empty entry both bring back the old
        // name "Sim Loop 1".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new name") << QStringLiteral("Night Drive") << QStringLiteral("Night Drive");
        QTest::newRow("letter case only") << QStringLiteral("SIM LOOP 1") << QStringLiteral("Sim Loop 1");
        QTest::newRow("empty") << QString() << QStringLiteral("Sim Loop 1");
    }
    void renameWritesThePedal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The pedal is started with its internal memory seeded, and the listing must show exactly
        // one loop. On failure the simulator's errors are printed.
        stDeviceData listing;
        QVERIFY2(plugIn({QStringLiteral("--seed-internal"), QStringLiteral("1")}, listing),
            qPrintable(m_pedal->sim().errors()));
        QCOMPARE(listing.listLoops.size(), 1);
        // A database row for the pedal's slot 1 is added, so the rename can be checked in the
        // table as well as on the pedal.
        const int row = m_fx->addDeviceSlot(
            m_pedal->sim().devicePath(), listing.strDeviceName, true, 1, QStringLiteral("Sim Loop 1"));
        // The slot's patch.xml is saved before the edit, so a refused rename can be shown to leave
        // the file byte for byte the same.
        const QString patchXml = m_pedal->slotFolder(true, 1) + QStringLiteral("/patch.xml");
        const QByteArray before = contents(patchXml);

        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // The widget is built directly, without the dialog, so no dialog script is needed; Return
        // commits the typed name.
        JSynchMainDialogWidget widget(nullptr, *dbm);
        widget.initializeUIComponents(&listing, nullptr);
        JSynchDialogWidget* table = widget.internalTable();
        JSynchDialogLineEdit* name = table->nameEdit(0);
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);

        // The resulting name must agree in four places: the edit, the row's data, the offered
        // choice, and the database row.
        QCOMPARE(name->text(), expected);
        QCOMPARE(table->rowData(0)->strLoopName, expected);
        QCOMPARE(table->offers().first().loop.strName, expected);
        QCOMPARE(m_fx->value(row, QStringLiteral("Name")).toString(), expected);
        if (expected == QStringLiteral("Sim Loop 1")) {
            QCOMPARE(contents(patchXml), before);
        } else {
            QVERIFY(contents(patchXml).contains("<PatchName>Night Drive</PatchName>"));
            // The rest of the description stays.
            QVERIFY(contents(patchXml).contains(listing.listLoops.first().strPatchGuid.toUtf8()));
        }
    }

    // Synchronization due at a detection waits for a dialog that is already open.
    void automaticStartWaitsForOtherDialogs()
    {
        stDeviceData listing;
        QVERIFY2(plugIn({QStringLiteral("--seed-internal"), QStringLiteral("1")}, listing),
            qPrintable(m_pedal->sim().errors()));
        JMainWindow window;
        // Detection reaches the dialog through this handler; it is cleared at the end so that
        // later tests do not open dialogs.
        JDeviceInterface::GetInstance()->setSynchHandler(&JMainWindow::showSynchDialog);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // When the dialog finally opens, it is cancelled at once.
        prompter->dialogScripts.enqueue([](QDialog& dialog) { widgetOf(dialog)->cancelButton()->click(); });

        // A visible modal dialog stands for another operation in progress. Two starts in a row
        // must still give a single pending synchronization.
        QDialog box; // another operation's dialog
        box.setModal(true);
        box.show();
        window.startAutoSync();
        window.startAutoSync(); // a second detection meanwhile: still one dialog
        // Four retry intervals pass with the other dialog up: no synchronization dialog opens, and
        // the start stays pending.
        QTest::qWait(4 * JMainWindow::kAutoSyncRetryMs);
        QVERIFY(prompter->dialogTitles.isEmpty());
        QVERIFY(window.isAutoSyncPending());

        // Once the other dialog is hidden, a retry opens the synchronization dialog, and the
        // pending state ends.
        box.hide();
        QTRY_COMPARE_WITH_TIMEOUT(prompter->dialogTitles.size(), 1, kWaitMs);
        QCOMPARE(prompter->dialogTitles.first(), QStringLiteral("Synchronize Library"));
        QVERIFY(!window.isAutoSyncPending());
        // Two more retry intervals pass without a second dialog, so the second start did not queue
        // another one.
        QTest::qWait(2 * JMainWindow::kAutoSyncRetryMs);
        QCOMPARE(prompter->dialogTitles.size(), 1);
        JDeviceInterface::GetInstance()->setSynchHandler({});
    }

    // The toolbar's Synchronize on a pedal with two new loops, one without identifiers: after
    // OK both are in the library folder and library, a new list holds them, and the pedal's loop
    // carries the identifiers the library gave it.
    void pedalLoopsReachTheLibrary()
    {
        // The pedal is started but not yet connected: slot 2's description must be changed before
        // the facade reads the internal memory.
        m_pedal = std::make_unique<PluggedPedal>();
        QVERIFY2(m_pedal->start({QStringLiteral("--seed-internal"), QStringLiteral("2")}),
            qPrintable(m_pedal->sim().errors()));
        // Slot 2 as an older pedal leaves it: no identifiers.
        const QString patchXml = m_pedal->slotFolder(true, 2) + QStringLiteral("/patch.xml");
        {
            QString text = QString::fromUtf8(contents(patchXml));
            // Every <ID> element holding plain text is removed, leaving slot 2 without
            // identifiers; the file is rewritten in place and closed when the scope ends.
            text.remove(QRegularExpression(QStringLiteral("<ID>[^<]*</ID>")));
            QFile file(patchXml);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
        }
        QVERIFY(m_pedal->connectFacade());
        stDeviceData listing;
        QVERIFY(JDeviceInterface::GetInstance()->loadInternalLoops(&listing, nullptr));
        // With the handler set, triggering the toolbar's Synchronize action must open exactly one
        // dialog, as checked after the trigger.
        JDeviceInterface::GetInstance()->setSynchHandler(&JMainWindow::showSynchDialog);

        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        prompter->dialogScripts.enqueue([](QDialog& dialog) {
            JSynchMainDialogWidget* widget = widgetOf(dialog);
            // Both seeded loops are offered. The internal list is named so that it can be found in
            // the database afterwards.
            QCOMPARE(widget->internalTable()->rowCount(), 2);
            widget->internalTable()->tarvoListNameEdit()->setText(QStringLiteral("From the pedal"));
            widget->okButton()->click();
        });
        m_toolbar->getAction(JToolbar::E_ACTION_SYNCHRONIZE)->trigger();
        JDeviceInterface::GetInstance()->setSynchHandler({});
        QCOMPARE(prompter->dialogTitles.size(), 1);
        // No message was shown, so no step failed.
        QVERIFY(prompter->asked.isEmpty());

        for (const QString& name : {QStringLiteral("Sim Loop 1"), QStringLiteral("Sim Loop 2")}) {
            const QString path = firstValue(
                QStringLiteral("SELECT filepath FROM loops WHERE inlibrary='true' AND Name='%1'").arg(name));
            QCOMPARE(QFileInfo(path).absolutePath(), paths::libraryAudioFolder());
            // Each library file lies in the library audio folder. A canonical WAV header alone is
            // 44 bytes, so a larger size means audio data was copied.
            QVERIFY2(QFileInfo(path).size() > 44, qPrintable(path));
        }
        // The new list holds both loops as valid rows.
        const QString key
            = firstValue(QStringLiteral("SELECT id FROM tarvolists WHERE Name='From the pedal'"));
        QCOMPARE(
            firstValue(QStringLiteral("SELECT count(*) FROM loops WHERE tarvolistid=%1 AND isvalid='true'")
                           .arg(key)),
            QStringLiteral("2"));
        // Slot 2 had no identifier. The one the library assigned is 36 characters long and was
        // written back into the pedal's patch.xml.
        const QString guid = firstValue(
            QStringLiteral("SELECT guidpatch FROM loops WHERE inlibrary='true' AND Name='Sim Loop 2'"));
        QCOMPARE(guid.size(), 36);
        QVERIFY(contents(patchXml).contains(guid.toUtf8()));
    }
};

// Because Q_OBJECT is declared in a .cpp file, the moc output for this class has to be included
// after it, which the following include does.
LOOPDESK_GUI_TEST_MAIN(TestSynchFlow)
#include "tst_synchflow.moc"
