// Clipboard, paste and drops between the content pane's views, and loops written onto a pedal
// memory from the pane, against the simulated pedal and a real library file.
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "pedalwrite/pedalwrite.h"
#include "support/audiofixture.h"
#include "support/fakepanes.h"
#include "support/loopfixture.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/content/ops/pasteops.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/worker/jprogressdialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {
// Id of the one list every test uses. m_list carries it, and several SQL strings below write 7
// literally (tarvolistid=7, stOwner::list(7)), so a change here must be made there too.
constexpr int kList = 7;
// Default model for plugIn, which gives it 200 memory rows and any other model 99.
// cutIntoAMemory's SQL spells this name out again as devicename.
const QString kModel = QStringLiteral("Tarvo Kiro ZR");
} // namespace

// Qt test object. init builds a fresh fixture, undo stack, toolbar, pane, prompter, pedal and
// temporary audio folder before each test function, and cleanup tears them down after it, so no
// test sees another's rows or files.
class TestPasteWrite : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JToolbar> m_toolbar;
    std::unique_ptr<FakeResourcePane> m_resources;
    std::unique_ptr<JContentView> m_pane;
    // Holds the scripted prompter for the test's life. Tests queue answers on it before the action
    // that asks and read back what was asked.
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    // Created in init but only started by plugIn, so tests that never call plugIn have no running
    // pedal.
    std::unique_ptr<PluggedPedal> m_pedal;
    std::unique_ptr<QTemporaryDir> m_audio;
    // Passed by address in showList. Unlike the members above, it is not rebuilt between tests.
    FakeList m_list {kList, QStringLiteral("Set")};
    // Created only by plugIn. Until then showMemory would emit a null node.
    std::unique_ptr<FakeNode> m_node;

    JContentView& pane() { return *m_pane; }
    ScriptedPrompter& prompter() { return **m_prompter; }
    JTableView* view() { return pane().firstView(); }
    JSqlTableModel* model() { return pane().firstModel(); }

    // Needs the toolbar, undo stack and resource pane from init, so init calls it last. The tests
    // then trigger copy and cut through that toolbar and count steps on that stack. The pane is
    // resized and shown so its rows have real viewport positions, which dragRowsWithinAList turns
    // into a drop point.
    void build()
    {
        m_pane = std::make_unique<JContentView>();
        pane().initializeUIComponents();
        pane().connectResourcePane(m_resources.get());
        contentops::install(m_pane.get(), m_toolbar.get(), m_undo.get());
        pane().resize(900, 600);
        pane().show();
    }
    // Adds slots 1 to 200 to list kList, the same count as a kModel memory. pasteIntoAList relies
    // on 200 being the last slot.
    void emptyList()
    {
        for (int slot = 1; slot <= 200; ++slot)
            m_fx->addListSlot(kList, slot);
    }
    // Finds the row of one list slot; "Loop #" is quoted because the column name holds a space and
    // a '#'. It returns -1 when the query fails or no row matches.
    int listSlotId(int iSlot) const
    {
        QSqlQuery query(dbm->database());
        query.prepare(QStringLiteral("SELECT id FROM loops WHERE tarvolistid=? AND \"Loop #\"=?"));
        query.addBindValue(kList);
        query.addBindValue(iSlot);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }
    // Reads one column of a list slot as text; a missing slot passes id -1 to the fixture.
    QString listSlot(int iSlot, const QString& column) const
    {
        return m_fx->value(listSlotId(iSlot), column).toString();
    }
    // Turns an empty slot from emptyList into a filled one: it sets isvalid to 'true' and writes
    // the name and file path. A failed QVERIFY here only returns from this helper, and the calling
    // test goes on.
    void fillListSlot(int iSlot, const QString& name, const QString& path)
    {
        QSqlQuery query(dbm->database());
        query.prepare(QStringLiteral(
            "UPDATE loops SET isvalid='true', Name=?, filepath=? WHERE tarvolistid=? AND \"Loop #\"=?"));
        query.addBindValue(name);
        query.addBindValue(path);
        query.addBindValue(kList);
        query.addBindValue(iSlot);
        QVERIFY(query.exec());
    }
    // Each row is selected by its column-0 index with the Rows flag, so the whole row is taken.
    // ClearAndSelect drops any earlier selection. For example, select({0, 1, 2}) leaves exactly
    // the first three rows selected.
    void select(const QList<int>& rows)
    {
        QItemSelection selection;
        for (int row : rows)
            selection.select(model()->index(row, 0), model()->index(row, 0));
        view()->selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // As opening the Edit menu does: the actions follow the selection.
        Q_EMIT m_toolbar->editMenuAboutToShow();
    }
    // Writes a 44100 Hz, 16-bit PCM WAV into the temporary folder and returns its path, or an
    // empty string if writing fails. Samples repeat every 100 frames: frame 0 gives -0.25, frame
    // 50 gives 0 and frame 99 gives 0.245. roomAtTheBoundary checks that the file is a 44-byte
    // header plus 2 bytes per sample.
    QString wav(const QString& name, int channels, long long frames)
    {
        const QString path = m_audio->filePath(name);
        const auto audio = audiofixture::make(44100, channels, frames,
            [](long long frame, int) { return 0.25F * static_cast<float>((frame % 100) - 50) / 50.0F; });
        return audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? path : QString();
    }
    // The pedal connected without polling, with its memory's device rows as detection makes them.
    void plugIn(const QStringList& args, const QString& model = kModel)
    {
        // On a failed start, the simulator's error text becomes the failure message.
        QVERIFY2(m_pedal->start(args), qPrintable(m_pedal->sim().errors()));
        QVERIFY(m_pedal->connectFacade());
        // One device row per memory slot, tied to the simulator's device path: 200 for kModel, 99
        // for any other model.
        const int slots = model == kModel ? 200 : 99;
        for (int slot = 1; slot <= slots; ++slot)
            m_fx->addDeviceSlot(m_pedal->sim().devicePath(), model, true, slot);
        // The node showMemory hands to the pane; it carries the same model and device path as the
        // rows just added.
        m_node = std::make_unique<FakeNode>(model, m_pedal->sim().devicePath(), false);
    }
    // Both helpers emit the fake resource pane's signals, as a click in that pane would, so the
    // content pane loads the list or the pedal memory.
    void showList() { Q_EMIT m_resources->tarvoListSelected(&m_list); }
    void showMemory() { Q_EMIT m_resources->clickedMemoryInternal(m_node.get()); }

private Q_SLOTS:
    // Runs once before all tests, so snapshot sets left by earlier runs do not remain when
    // loopOnlyWriteKeepsTheDescriptions reads the newest one.
    void initTestCase() { QDir(SnapshotStore::defaultRoot()).removeRecursively(); }
    // The toolbar is initialised with the undo stack created just before it, and the global
    // pToolBarMain points at it for this test. The clipboard is a singleton that outlives each
    // test, so it is reset to nothing here. build comes last because it uses the toolbar, the undo
    // stack and the resource pane.
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        m_undo = std::make_unique<QUndoStack>();
        m_toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        m_toolbar->initializeUIComponents(m_undo.get());
        pToolBarMain = m_toolbar.get();
        m_resources = std::make_unique<FakeResourcePane>();
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        prompter().strict = true;
        m_pedal = std::make_unique<PluggedPedal>();
        m_audio = std::make_unique<QTemporaryDir>();
        JLoopClipboard::instance()->set({}, E_CONTENT_NONE, JLoopClipboard::E_NOTHING);
        build();
    }
    // Teardown order matters here. The pane goes before the device interface instance, the pedal,
    // the toolbar and the undo stack it was given. pToolBarMain is cleared before its toolbar is
    // destroyed so the global never points at a freed object. The fixture's database goes after
    // the pane that read it.
    void cleanup()
    {
        celleditundo::install(nullptr);
        m_prompter.reset();
        m_pane.reset();
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        m_node.reset();
        pToolBarMain = nullptr;
        m_toolbar.reset();
        m_undo.reset();
        m_fx.reset();
        m_audio.reset();
    }

    // Into the library only loops of a pedal memory go; anything goes into a list or a memory.
    void pasteRule_data()
    {
        // Content types travel as int columns and are cast back in pasteRule. Both
        // E_CONTENT_INTERNAL and E_CONTENT_EXTERNAL stand for a pedal memory in these rows.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("library → library") << int(E_CONTENT_LIBRARY) << int(E_CONTENT_LIBRARY) << false;
        QTest::newRow("list → library") << int(E_CONTENT_LIST) << int(E_CONTENT_LIBRARY) << false;
        QTest::newRow("memory → library") << int(E_CONTENT_INTERNAL) << int(E_CONTENT_LIBRARY) << true;
        QTest::newRow("library → list") << int(E_CONTENT_LIBRARY) << int(E_CONTENT_LIST) << true;
        QTest::newRow("library → memory") << int(E_CONTENT_LIBRARY) << int(E_CONTENT_EXTERNAL) << true;
        QTest::newRow("list → memory") << int(E_CONTENT_LIST) << int(E_CONTENT_INTERNAL) << true;
    }
    // One empty record is enough, since the rule depends only on the clipboard's content type and
    // the target. After clear nothing may be pasted, yet contentType still reports the source
    // type.
    void pasteRule()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(bool, allowed);
        JLoopClipboard* clipboard = JLoopClipboard::instance();
        clipboard->set({QSqlRecord()}, static_cast<E_CONTENTTYPE>(source), JLoopClipboard::E_COPIED);
        QCOMPARE(clipboard->canPasteInto(static_cast<E_CONTENTTYPE>(target)), allowed);
        clipboard->clear();
        QVERIFY(!clipboard->canPasteInto(static_cast<E_CONTENTTYPE>(target)));
        QCOMPARE(clipboard->contentType(), static_cast<E_CONTENTTYPE>(source));
    }

    // Three library loops: at row 198 only rows 198 and 199 are filled after the last-slot
    // question; at row 5 of empty slots nothing is asked. Below the last row a paste is refused.
    void pasteIntoAList()
    {
        // 200 empty list slots, so the last slot is 200.
        emptyList();
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            m_fx->addLibraryLoop(name, m_fx->makeFile(name + QStringLiteral(".wav")));
        // Loads the library view; refreshViews fills the model before its rows are counted.
        pane().onSelectedLibrary();
        pane().refreshViews();
        QCOMPARE(model()->rowCount(), 3);
        select({0, 1, 2});
        m_toolbar->getAction(JToolbar::E_ACTION_COPY)->trigger();
        JLoopClipboard* clipboard = JLoopClipboard::instance();
        QCOMPARE(clipboard->records().size(), 3);
        QCOMPARE(clipboard->clipMode(), int(JLoopClipboard::E_COPIED));

        showList();
        prompter().answers << QMessageBox::Yes;
        // Row 198 is slot 199, so A, B and C would go to slots 199, 200 and 201. Slot 201 does not
        // exist, so the one question is asked, and Yes writes only A and B.
        clipboard->paste(&pasteops::paste, view(), 198);
        QCOMPARE(prompter().asked.size(), 1);
        QCOMPARE(prompter().asked.first().strText,
            QStringLiteral(
                "Only the loops that do not exceed the last slot will be copied. Do you want to proceed?"));
        QCOMPARE(listSlot(199, QStringLiteral("Name")), QStringLiteral("A"));
        QCOMPARE(listSlot(200, QStringLiteral("Name")), QStringLiteral("B"));
        // Only two valid list rows exist, which confirms C was dropped.
        QCOMPARE(m_fx->count(QStringLiteral("tarvolistid=7 AND isvalid='true'")), 2);

        // Row 5 is slot 6, so the loops land in slots 6, 7 and 8. All are empty, so nothing
        // further is asked.
        clipboard->paste(&pasteops::paste, view(), 5);
        QCOMPARE(prompter().asked.size(), 1);
        QCOMPARE(
            m_fx->count(QStringLiteral("tarvolistid=7 AND isvalid='true' AND \"Loop #\" IN (6,7,8)")), 3);
        // One undo step for each paste that wrote something.
        QCOMPARE(m_undo->count(), 2);

        prompter().answers << QMessageBox::Ok;
        // Row -1 is refused with a message answered Ok. It adds no undo step and leaves the copied
        // records in place.
        clipboard->paste(&pasteops::paste, view(), -1);
        QCOMPARE(prompter().asked.size(), 2);
        QCOMPARE(m_undo->count(), 2);
        QCOMPARE(clipboard->records().size(), 3); // a copy can be pasted again
    }

    // Rows dragged onto another row of the same list are copied; the dragged rows stay.
    void dragRowsWithinAList()
    {
        emptyList();
        fillListSlot(1, QStringLiteral("One"), m_fx->makeFile(QStringLiteral("1.wav")));
        fillListSlot(2, QStringLiteral("Two"), m_fx->makeFile(QStringLiteral("2.wav")));
        showList();
        const QList<QSqlRecord> dragged {model()->record(0), model()->record(1)};
        // A point 2 pixels below the top of row 10 in the viewport, so the drop lands on slot 11.
        const QPoint at(5, view()->rowViewportPosition(10) + 2);
        // The same view is both the drag source and the drop target.
        pasteops::onRecordsDropped(at, dragged, view(), view());
        QCOMPARE(listSlot(11, QStringLiteral("Name")), QStringLiteral("One"));
        QCOMPARE(listSlot(12, QStringLiteral("Name")), QStringLiteral("Two"));
        QCOMPARE(listSlot(1, QStringLiteral("Name")), QStringLiteral("One"));
        QCOMPARE(listSlot(2, QStringLiteral("isvalid")), QStringLiteral("true"));
        QCOMPARE(m_undo->count(), 1);
        // The drop is one undo step; undoing it empties slot 11 again.
        m_undo->undo();
        QCOMPARE(listSlot(11, QStringLiteral("isvalid")), QStringLiteral("false"));
    }

    // Cut list loops pasted onto a pedal memory: written after the pre-flight check, then the
    // sources are emptied in an undo step of their own; undo refills them and leaves the pedal.
    void cutIntoAMemory()
    {
        plugIn({});
        emptyList();
        // One stereo and one mono half-second loop (22050 frames at 44100 Hz). The mono one is why
        // the pre-flight text mentions conversion.
        fillListSlot(1, QStringLiteral("One"), wav(QStringLiteral("one.wav"), 2, 22050));
        fillListSlot(2, QStringLiteral("Two"), wav(QStringLiteral("two.wav"), 1, 22050));
        showList();
        select({0, 1});
        m_toolbar->getAction(JToolbar::E_ACTION_CUT)->trigger();
        QCOMPARE(JLoopClipboard::instance()->clipMode(), int(JLoopClipboard::E_CUT));

        showMemory();
        // The 200 rows come from the device rows plugIn added.
        QCOMPARE(model()->rowCount(), 200);
        prompter().answers << QMessageBox::Yes;
        // The Yes answers a question. The prompt answer goes to the pre-flight check, whose text
        // is read below.
        prompter().promptAnswers << JPrompter::stPromptAnswer {0, -1};
        // Row 3 is slot 4, so One goes to slot 4 and Two to slot 5.
        JLoopClipboard::instance()->paste(&pasteops::paste, view(), 3);
        QCOMPARE(prompter().prompts.size(), 1);
        QVERIFY2(prompter().prompts.first().strText.contains(QStringLiteral("converted (mono → stereo)")),
            qPrintable(prompter().prompts.first().strText));
        QVERIFY(QFileInfo::exists(m_pedal->slotFolder(true, 4) + QStringLiteral("/PhraseA/phrase.wav")));
        QVERIFY(QFileInfo::exists(m_pedal->slotFolder(true, 5) + QStringLiteral("/PhraseA/phrase.wav")));
        // The memory's database row for slot 4 now carries the written loop.
        QCOMPARE(m_fx->count(
                     QStringLiteral("deviceid IS NOT NULL AND isvalid='true' AND Name='One' AND \"Loop #\"=4 "
                                    "AND devicename='Tarvo Kiro ZR'")),
            1);
        QCOMPARE(listSlot(1, QStringLiteral("isvalid")), QStringLiteral("false"));
        QCOMPARE(listSlot(2, QStringLiteral("isvalid")), QStringLiteral("false"));
        // The only undo step is the one that empties the cut sources.
        QCOMPARE(m_undo->count(), 1);
        // A cut clipboard is emptied once it has been pasted.
        QVERIFY(JLoopClipboard::instance()->isClipboardEmpty());
        QVERIFY2(m_pedal->bracketProblem(2).isEmpty(), qPrintable(m_pedal->bracketProblem(2)));

        // Undo refills the list rows but leaves slot 4's folder on the pedal.
        m_undo->undo();
        QCOMPARE(listSlot(1, QStringLiteral("Name")), QStringLiteral("One"));
        QCOMPARE(listSlot(2, QStringLiteral("isvalid")), QStringLiteral("true"));
        QVERIFY(QFileInfo::exists(m_pedal->slotFolder(true, 4)));
    }

    // Three loops pasted onto a memory in one run behind one dialog: Cancel lets the loop under
    // way finish (or not start) and stops the ones after it; the user is told.
    void cancelStopsTheLoopsAfterIt()
    {
        plugIn({QStringLiteral("--delay"), QStringLiteral("3")}); // each write takes a while
        emptyList();
        // Three stereo one-second loops, L1 to L3, in slots 1 to 3.
        for (int slot = 1; slot <= 3; ++slot)
            fillListSlot(
                slot, QStringLiteral("L%1").arg(slot), wav(QStringLiteral("l%1.wav").arg(slot), 2, 44100));
        showList();
        select({0, 1, 2});
        m_toolbar->getAction(JToolbar::E_ACTION_COPY)->trigger();

        showMemory();
        // Yes answers a question. Ok answers the notice that the copy stopped, which the last
        // asked entry shows.
        prompter().answers << QMessageBox::Yes << QMessageBox::Ok;
        prompter().promptAnswers << JPrompter::stPromptAnswer {0, -1};
        // The timer fires every millisecond while paste runs its own event loop. It clicks Cancel
        // on the first progress dialog whose cancel button is enabled and counts each click.
        int dialogs = 0;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&dialogs] {
            auto* dialog = qobject_cast<JProgressDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->cancelButton()->isEnabled())
                return;
            ++dialogs;
            dialog->cancelButton()->click();
        });
        watcher.start(1);
        JLoopClipboard::instance()->paste(&pasteops::paste, view(), 3);
        watcher.stop();

        // One dialog covered all three loops.
        QCOMPARE(dialogs, 1);
        // Pasted at row 3, the loops go to slots 4, 5 and 6. The second and third must not exist;
        // slot 4 depends on timing and is not checked.
        QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 6)));
        QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 5)));
        QVERIFY(!prompter().asked.isEmpty());
        QVERIFY2(
            prompter().asked.last().strText.startsWith(QStringLiteral("The copy was stopped before slot ")),
            qPrintable(prompter().asked.last().strText));
        QVERIFY2(m_pedal->bracketProblem(0).isEmpty(), qPrintable(m_pedal->bracketProblem(0)));
    }

    // The room check on the free megabytes the pedal reports: a file of exactly the free size is
    // written (and the loop gets one identity), one sample more is refused naming the file.
    void roomAtTheBoundary_data()
    {
        QTest::addColumn<long long>("extraFrames");
        QTest::addColumn<bool>("written");
        QTest::newRow("exactly the free size") << 0LL << true;
        QTest::newRow("one sample more") << 1LL << false;
    }
    void roomAtTheBoundary()
    {
        QFETCH(long long, extraFrames);
        QFETCH(bool, written);
        // 3 MiB and a few KiB for the descriptions: the pedal reports 3 MB free.
        plugIn({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro"), QStringLiteral("--internal-kib"),
                   QStringLiteral("3080")},
            QStringLiteral("Tarvo Kiro"));
        // (3 * 1048576 - 44) / 2 = 1572842 mono frames: 3145684 bytes of samples plus the 44-byte
        // header is exactly 3145728 bytes, 3 MiB. Each extra frame adds 2 bytes.
        const QString file = wav(QStringLiteral("full.wav"), 1, (3 * 1048576 - 44) / 2 + extraFrames);
        QCOMPARE(QFileInfo(file).size(), 3 * 1048576 + 2 * extraFrames);
        const int id = m_fx->addLibraryLoop(QStringLiteral("Full"), file);
        // A fixed guidpatch and a null guidoriginal let the test see that a write replaces both.
        QSqlQuery(QStringLiteral("UPDATE loops SET guidpatch='11111111-2222-3333-4444-555555555555', "
                                 "guidoriginal=NULL WHERE id=%1")
                      .arg(id),
            dbm->database());
        showMemory();
        QSqlRecord source;
        {
            QSqlQuery query(dbm->database());
            QVERIFY(query.exec(QStringLiteral("SELECT * FROM loops WHERE id=%1").arg(id)) && query.next());
            source = query.record();
        }
        // Row 0 of the memory view is slot 1, the slot the item below writes.
        const QSqlRecord target = model()->record(0);
        pedalwrite::stMemory memory;
        memory.strDeviceName = QStringLiteral("Tarvo Kiro");
        memory.strDeviceId = target.value(QStringLiteral("deviceid")).toString();
        pedalwrite::stSettings settings;
        settings.pLibrary = dbm;
        // The write is driven directly, without the clipboard or the pane's paste.
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings);
        const pedalwrite::stResult result
            = operation.run(memory, {pedalwrite::stItem::loop(1, source)}, {}, nullptr);
        QCOMPARE(result.slots.first().eOutcome == pedalwrite::E_OUTCOME::Written, written);
        if (written) {
            QCOMPARE(
                m_fx->value(target.value(QStringLiteral("id")).toInt(), QStringLiteral("isvalid")).toString(),
                QStringLiteral("true"));
            QCOMPARE(m_fx->value(target.value(QStringLiteral("id")).toInt(), QStringLiteral("filepath"))
                         .toString(),
                QStringLiteral("/mnt/nandfs/usr/audio/Patch01/PhraseA/phrase.wav"));
            // A fresh 36-character identity replaces the fixed one, and guidoriginal takes the
            // same value.
            const QString guid = m_fx->value(id, QStringLiteral("guidpatch")).toString();
            QCOMPARE(guid.size(), 36);
            QVERIFY(guid != QStringLiteral("11111111-2222-3333-4444-555555555555"));
            QCOMPARE(m_fx->value(id, QStringLiteral("guidoriginal")).toString(), guid);
        } else {
            QCOMPARE(result.slots.first().eOutcome, pedalwrite::E_OUTCOME::NoRoom);
            QCOMPARE(result.problems(true).first(),
                QStringLiteral(
                    "There is not enough space on internal storage to copy the file '<b>full.wav</b>'. "
                    "Please free some space and try again."));
            // A refused write creates no slot folder.
            QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 1)));
        }
    }

    // Edited audio sent on its own: the slot's descriptions stay as they were, the old audio is
    // kept in the write's snapshot.
    void loopOnlyWriteKeepsTheDescriptions()
    {
        plugIn({QStringLiteral("--seed-internal"), QStringLiteral("3")});
        // An unreadable file yields empty bytes, so the check below fails when a seeded file is
        // missing.
        const auto bytes = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Slot 2 must already hold audio, patch.xml and phrase.xml before the write.
        const QString slot = m_pedal->slotFolder(true, 2);
        const QByteArray oldAudio = bytes(slot + QStringLiteral("/PhraseA/phrase.wav"));
        const QByteArray patch = bytes(slot + QStringLiteral("/patch.xml"));
        const QByteArray phrase = bytes(slot + QStringLiteral("/PhraseA/phrase.xml"));
        QVERIFY(!oldAudio.isEmpty() && !patch.isEmpty() && !phrase.isEmpty());
        const QString edited = wav(QStringLiteral("edited.wav"), 2, 30000);

        pedalwrite::stSettings settings;
        settings.pLibrary = dbm;
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings);
        QString why;
        // Takes the on-pedal path of slot 2's audio and the edited file; on failure why explains
        // the reason.
        QVERIFY2(operation.replaceAudio(
                     QStringLiteral("/mnt/nandfs/usr/audio/Patch02/PhraseA/phrase.wav"), edited, why),
            qPrintable(why));
        QCOMPARE(bytes(slot + QStringLiteral("/PhraseA/phrase.wav")), bytes(edited));
        QCOMPARE(bytes(slot + QStringLiteral("/patch.xml")), patch);
        QCOMPARE(bytes(slot + QStringLiteral("/PhraseA/phrase.xml")), phrase);
        // Only two entries remain in the slot folder, so the write added nothing beside patch.xml
        // and PhraseA.
        QCOMPARE(QDir(slot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

        // The last set is taken as this write's snapshot; it holds one slot whose audio is the old
        // bytes.
        const QList<SnapshotStore::stSet> sets = SnapshotStore().list();
        QVERIFY(!sets.isEmpty());
        const SnapshotStore::stSet& set = sets.last();
        QCOMPARE(set.manifest.slots.size(), 1);
        QCOMPARE(bytes(backupmanifest::slotFolder(set.strFolder, set.manifest.slots.first())
                     + QStringLiteral("/PhraseA/phrase.wav")),
            oldAudio);
    }

    // Adds 200 empty list rows and checks their defaults and numbering. It then adds 99 rows for a
    // device whose id holds quotes: the count finds the id stored verbatim (quotes doubled only in
    // the query text), with storagepath 'external' for the false flag and slot numbering reaching
    // 99.
    void emptyRowsInOneStatement()
    {
        QVERIFY(slotrows::addEmptyRows(*dbm, slotrows::stOwner::list(7), 200));
        QCOMPARE(
            m_fx->count(QStringLiteral("tarvolistid=7 AND isvalid='false' AND inlibrary='false' AND Rating=0 "
                                       "AND Name IS NULL AND deviceid IS NULL")),
            200);
        QCOMPARE(m_fx->count(QStringLiteral("tarvolistid=7 AND \"Loop #\" BETWEEN 1 AND 200")), 200);
        QVERIFY(slotrows::addEmptyRows(
            *dbm, slotrows::stOwner::device(QStringLiteral("x' OR '1'='1"), kModel, false), 99));
        QCOMPARE(m_fx->count(QStringLiteral(
                     "deviceid='x'' OR ''1''=''1' AND storagepath='external' AND \"Loop #\"=99")),
            1);
    }
};

LOOPDESK_GUI_TEST_MAIN(TestPasteWrite)
#include "tst_pastewrite.moc"
