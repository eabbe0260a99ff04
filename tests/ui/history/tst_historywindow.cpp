// The Pedal History window and what it does, against the simulated pedal on a pseudo-terminal and
// a real library file: restores byte for byte and their undo, listening with the pedal gone, a
// backup now and its cancel, an interrupted write put right after a replug, backups added or
// refused.
#include "device/jdeviceinterface.h"
#include "device/pedalhistory.h"
#include "device/pedalstore.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "pedalwrite/pedalwrite.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/history/jpedalhistory.h"
#include "ui/history/jpedalhistorywindow.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jprogressdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

namespace {
const QString kModel = QStringLiteral("Tarvo Kiro ZR");

using testfiles::tree;
} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<PluggedPedal> m_pedal;
    std::unique_ptr<JDatabaseManager> m_db;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JPedalHistory> m_history;

    ScriptedPrompter& prompter() { return **m_prompter; }
    JPedalHistoryWindow& window() { return *m_history->window(); }
    JDeviceInterface& facade() { return *JDeviceInterface::GetInstance(); }
    pedalhistory::stRoots roots() const
    {
        return {m_work->filePath(QStringLiteral("snapshots")), m_work->filePath(QStringLiteral("backups"))};
    }
    void plugIn()
    {
        QVERIFY2(m_pedal->start(
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}),
            qPrintable(m_pedal->sim().errors()));
        QVERIFY(m_pedal->connectFacade());
        const QString stored = m_pedal->storeInternalRows(*m_db, kModel);
        QVERIFY2(stored.isEmpty(), qPrintable(stored));
    }
    // One run of the one write as the panes make it, kept in the history's snapshots.
    pedalwrite::stResult write(const QString& reason, const QList<pedalwrite::stItem>& items)
    {
        pedalwrite::stSettings settings;
        settings.strSnapshotRoot = roots().strSnapshots;
        settings.strReason = reason;
        settings.pLibrary = m_db.get();
        pedalwrite::stMemory memory;
        memory.strDeviceName = kModel;
        memory.strDeviceId = m_pedal->sim().devicePath();
        return pedalwrite::PedalWrite(facade(), settings).run(memory, items, {}, nullptr);
    }
    QSqlRecord slotRow(int slot) const
    {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE deviceid=? AND \"Loop #\"=?"));
        query.addBindValue(m_pedal->sim().devicePath());
        query.addBindValue(slot);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }
    // The window opened at the newest entry with these slots chosen.
    void chooseInNewest(const QList<QPair<bool, int>>& slots)
    {
        m_history->showWindow();
        QVERIFY(!window().shownEntries().isEmpty());
        window().entryTree()->setCurrentItem(window().entryTree()->topLevelItem(0));
        window().chooseSlots(slots);
        QCOMPARE(window().chosenSlots().size(), slots.size());
    }

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<JDatabaseManager>();
        QVERIFY(m_db->openDatabase(m_work->filePath(QStringLiteral("library.sqlite"))));
        dbm = m_db.get();
        m_pedal = std::make_unique<PluggedPedal>();
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        m_undo = std::make_unique<QUndoStack>();
        JPedalHistory::stServices services;
        services.pUndoStack = m_undo.get();
        services.pLibrary = m_db.get();
        m_history = std::make_unique<JPedalHistory>(services);
        m_history->setRoots(roots());
    }
    void cleanup()
    {
        m_history.reset();
        m_undo.reset();
        m_prompter.reset();
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        dbm = nullptr;
        m_db->closeDatabase();
        m_db.reset();
        m_work.reset();
    }

    // A slot overwritten or erased comes back from the window byte for byte, with its row; the
    // restore is one undo step that brings the state before it back, and redo the restore again.
    // An undo whose snapshot can no longer be read leaves the slot as the restore left it.
    void restoreAndUndo_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("overwritten") << false << false;
        QTest::newRow("erased") << true << false;
        QTest::newRow("snapshot unreadable at the undo") << false << true;
    }
    void restoreAndUndo()
    {
        QFETCH(bool, erase);
        QFETCH(bool, unreadable);
        plugIn();
        if (QTest::currentTestFailed())
            return;
        const QString folder = m_pedal->slotFolder(true, 2);
        const QMap<QString, QByteArray> original = tree(folder);
        const QString name = slotRow(2).value(QStringLiteral("Name")).toString();
        const pedalwrite::stResult changed = erase
            ? write(QStringLiteral("erase"), {pedalwrite::stItem::clear(2)})
            : write(QStringLiteral("paste"), {pedalwrite::stItem::loop(2, slotRow(1))});
        QVERIFY(changed.allDone());
        const QMap<QString, QByteArray> after = tree(folder);
        QVERIFY(after != original);

        chooseInNewest({{true, 2}});
        QCOMPARE(window().entryTree()->topLevelItem(0)->text(2),
            erase ? QStringLiteral("erase") : QStringLiteral("paste"));
        QCOMPARE(window().slotTree()->topLevelItem(0)->text(2), name);
        QVERIFY(window().restoreButton()->isEnabled());
        prompter().answers << QMessageBox::Yes;
        window().restoreButton()->click();
        QCOMPARE(tree(folder), original);
        QCOMPARE(slotRow(2).value(QStringLiteral("Name")).toString(), name);
        QCOMPARE(m_undo->count(), 1);
        QVERIFY(m_pedal->bracketProblem().isEmpty());

        if (unreadable) {
            // The newest set is the one the restore took of what it replaced.
            const QList<pedalhistory::stEntry> entries = pedalhistory::list(roots());
            QVERIFY(!entries.isEmpty());
            QVERIFY(QFile::remove(entries.first().strFolder + QStringLiteral("/manifest.json")));
            m_undo->undo();
            QCOMPARE(tree(folder), original);
            return;
        }
        QVERIFY2(m_undo->undoText().contains(QStringLiteral("slot 2 of the internal memory")),
            qPrintable(m_undo->undoText()));
        m_undo->undo();
        QCOMPARE(statusline::last(), QStringLiteral("Written to the pedal: slot 2 of the internal memory."));
        QCOMPARE(tree(folder), after);
        QCOMPARE(slotRow(2).value(QStringLiteral("isvalid")).toString(),
            erase ? QStringLiteral("false") : QStringLiteral("true"));
        m_undo->redo();
        QCOMPARE(tree(folder), original);
        QVERIFY2(prompter().unscripted.isEmpty(), qPrintable(prompter().unscripted.join(QLatin1Char('\n'))));
    }

    // With the pedal gone, a kept loop is still listened to from this computer; nothing can be
    // restored until a pedal is connected.
    void listenWithPedalAbsent()
    {
        plugIn();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(write(QStringLiteral("erase"), {pedalwrite::stItem::clear(3)}).allDone());
        JDeviceInterface::DestroyInstance();
        m_pedal->sim().stop();

        QSignalSpy heard(m_history.get(), &JPedalHistory::listenRequested);
        chooseInNewest({{true, 3}});
        QVERIFY(window().pedalBox()->currentText().contains(QStringLiteral("not connected")));
        QVERIFY(!window().restoreButton()->isEnabled());
        QVERIFY(!window().backupButton()->isEnabled());
        window().listenButton()->click();
        QCOMPARE(heard.size(), 1);
        const stDeviceData details = heard.first().first().value<stDeviceData>();
        QCOMPARE(details.listLoops.size(), 1);
        const stLoop loop = details.listLoops.first();
        QVERIFY(QFileInfo(loop.strFilePath).isFile());
        QVERIFY(loop.strFilePath.startsWith(roots().strSnapshots));
        // In milliseconds, as the waveform pane reads a row's length: the seeded loops last half a
        // second, which in seconds would be below 1.
        QVERIFY2(loop.fLength > 100.0F && loop.fLength < 5000.0F, qPrintable(QString::number(loop.fLength)));
    }

    // "Back Up Pedal Now" lists a backup of both memories; cancelled, it keeps nothing.
    void backUpNowAndCancel()
    {
        plugIn();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_history->backUpNow());
        m_history->showWindow();
        QCOMPARE(window().shownEntries().size(), 1);
        const pedalhistory::stEntry made = window().shownEntries().first();
        QCOMPARE(made.eKind, pedalhistory::E_KIND::Backup);
        QCOMPARE(JPedalHistoryWindow::whyText(made), QStringLiteral("backup"));
        QCOMPARE(made.manifest.slots.size(), 3);

        // Slow enough to be cancelled half-way.
        QCOMPARE(m_pedal->sim().command(QStringLiteral("delay 40")), QStringLiteral("ok"));
        bool clicked = false;
        QTimer cancel;
        cancel.setInterval(50);
        connect(&cancel, &QTimer::timeout, this, [&clicked] {
            auto* dialog = qobject_cast<JProgressDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* found = qobject_cast<JProgressDialog*>(widget);
                        found != nullptr && found->isVisible())
                        dialog = found;
            if (dialog != nullptr && !clicked && dialog->isOperationRunning()) {
                clicked = true;
                dialog->cancelButton()->click();
            }
        });
        cancel.start();
        QVERIFY(!m_history->backUpNow());
        cancel.stop();
        QVERIFY(clicked);
        QCOMPARE(pedalhistory::list(roots()).size(), 1);
        QCOMPARE(
            QDir(roots().strBackups).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        QVERIFY2(prompter().asked.isEmpty(), "a cancel the user asked for is no failure to report");
    }

    // A copy interrupted by the pedal's removal is offered when it comes back: put right, the
    // slot holds its old loop again; kept, the slot stays and the question is not asked again.
    void interruptedOfferedAfterReplug_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("put old loop back") << 0;
        QTest::newRow("keep slot as it is") << 1;
    }
    void interruptedOfferedAfterReplug()
    {
        QFETCH(int, answer);
        plugIn();
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> original = tree(m_pedal->slotFolder(true, 2));
        // Pulled once the old loop is kept, while the new one is written.
        QCOMPARE(
            m_pedal->sim().command(QStringLiteral("at Patch02/patch.xml 4 unplug")), QStringLiteral("ok"));
        const pedalwrite::stResult cut
            = write(QStringLiteral("list copy 'Gig Set'"), {pedalwrite::stItem::loop(2, slotRow(1))});
        QCOMPARE(cut.slots.first().eOutcome, pedalwrite::E_OUTCOME::Interrupted);
        JDeviceInterface::DestroyInstance();
        QVERIFY(m_pedal->sim().command(QStringLiteral("replug")).startsWith(QStringLiteral("ok /")));
        QVERIFY(m_pedal->connectFacade());
        const QMap<QString, QByteArray> left = tree(m_pedal->slotFolder(true, 2));

        prompter().promptAnswers << JPrompter::stPromptAnswer {answer, -1};
        QVERIFY(m_history->offerInterrupted());
        QCOMPARE(prompter().prompts.size(), 1);
        const QString text = prompter().prompts.first().strText;
        QVERIFY2(text.contains(QStringLiteral("Slot 2 of the internal memory"))
                && text.contains(QStringLiteral("Gig Set")) && text.contains(cut.strSnapshotId),
            qPrintable(text));
        QCOMPARE(prompter().prompts.first().lstButtons,
            QStringList({QStringLiteral("Put Old Loop Back"), QStringLiteral("Keep Slot As It Is")}));
        QCOMPARE(tree(m_pedal->slotFolder(true, 2)), answer == 0 ? original : left);
        QVERIFY(!m_history->offerInterrupted());
        QCOMPARE(prompter().prompts.size(), 1);
        if (answer == 0) {
            // Undo of the put-back never makes the slot half-written again: it empties it.
            QCOMPARE(m_undo->count(), 1);
            m_undo->undo();
            QCOMPARE(tree(m_pedal->slotFolder(true, 2)), (QMap<QString, QByteArray> {}));
        }
    }

    // A backup made by loopdesk-cli is added when whole (and shown); a damaged one is refused
    // with its reason and nothing is added.
    void addBackupCheckedFirst()
    {
        plugIn();
        if (QTest::currentTestFailed())
            return;
        const QString outside = m_work->filePath(QStringLiteral("cli-backup"));
        QString error;
        QVERIFY2(pedalstore::backup(facade(), outside, {}, error), qPrintable(error));
        const QString wav = outside + QStringLiteral("/Internal/Patch01/PhraseA/phrase.wav");
        QFile file(wav);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray first = file.read(1);
        file.seek(0);
        file.write("X");
        file.close();

        prompter().fileAnswers << QStringList {outside};
        QVERIFY(!m_history->addBackup());
        QCOMPARE(prompter().asked.size(), 1);
        QVERIFY2(prompter().asked.first().strText.contains(QStringLiteral("damaged")),
            qPrintable(prompter().asked.first().strText));
        QVERIFY(pedalhistory::list(roots()).isEmpty());

        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(first);
        file.close();
        prompter().fileAnswers << QStringList {outside};
        QVERIFY(m_history->addBackup());
        QCOMPARE(window().shownEntries().size(), 1);
        QCOMPARE(window().currentEntry()->eKind, pedalhistory::E_KIND::Backup);
        QVERIFY(window().isVisible());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
