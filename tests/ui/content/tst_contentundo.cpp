/*
 * Tests that JContentViewCommand changes loop rows and pedal files, and that undo and redo of each
 * change return the database to exactly the states seen before and after it. Each test builds rows
 * through LoopFixture and fills a stUndoRedoData. It then pushes the command onto a QUndoStack,
 * which performs it at once, and compares LoopFixture snapshots taken around push, undo and redo.
 * init gives every test a fresh fixture, stack and strict ScriptedPrompter, and cleanup tears them
 * down in reverse. A test that expects a message box must queue the prompter's answer before the
 * push.
 */
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "support/loopfixture.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/tables/jcelledit.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUndoStack>

using testfiles::text;

namespace {
using Cmd = JContentViewCommand;

// The four snapshots in the order cycle() takes them; a correct command gives undone == before and
// redone == done.
struct Cycle {
    QStringList before;
    QStringList done;
    QStringList undone;
    QStringList redone;
};

// Looks the column up by its Latin-1 name; a null value reads as an empty string. It overloads
// testfiles::text, which the pedal tests call with a file path.
QString text(const QSqlRecord& r, const char* pColumn)
{
    return r.value(QString::fromLatin1(pColumn)).toString();
}

} // namespace

class TestContentUndo : public QObject {
    Q_OBJECT
private:
    // Recreated in init() and released in cleanup() in reverse order of creation.
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;

    // Valid only between init() and cleanup(), while m_prompter is set.
    ScriptedPrompter& prompter() { return **m_prompter; }

    // Pushes the command (which performs it), then undo and redo; each state is kept.
    Cycle cycle(const Cmd::stUndoRedoData& data)
    {
        Cycle c;
        c.before = LoopFixture::snapshot();
        // The stack owns the command; QUndoStack::push runs its redo(), so the change is made here
        // and c.done reflects it.
        m_stack->push(new Cmd(*dbm, data));
        c.done = LoopFixture::snapshot();
        m_stack->undo();
        c.undone = LoopFixture::snapshot();
        // The cycle ends in the redone state, so tests that read rows afterwards see the command's
        // result.
        m_stack->redo();
        c.redone = LoopFixture::snapshot();
        return c;
    }
    QSqlRecord row(int iId) { return looprows::read(*dbm, iId); }
    // Builds the record a slot should hold once a loop is placed in it. It starts from the slot's
    // own row, so its id and slot columns such as "Loop #" stay. It copies the seven listed
    // columns from the loop and then forces isvalid to "true" whatever the loop held.
    QSqlRecord filledSlot(int iSlotId, const QSqlRecord& loop)
    {
        QSqlRecord slot = row(iSlotId);
        for (const char* pColumn : {"isvalid", "Name", "Length", "Rating", "Genre", "filepath", "guidpatch"})
            slot.setValue(QString::fromLatin1(pColumn), loop.value(QString::fromLatin1(pColumn)));
        slot.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
        return slot;
    }

private Q_SLOTS:
    void initTestCase() { strTempDirPath = paths::privateTempFolder(); }
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        m_stack = std::make_unique<QUndoStack>();
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        prompter().strict = true;
    }
    void cleanup()
    {
        // Detaches the stack from celleditundo before the stack is destroyed below, so no later
        // cell edit reaches a freed stack.
        celleditundo::install(nullptr);
        m_prompter.reset();
        m_stack.reset();
        m_fx.reset();
    }

    void removeLibraryRowsAndListSlots()
    {
        const int a = m_fx->addLibraryLoop(QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")), 2);
        const int b = m_fx->addLibraryLoop(QStringLiteral("B"), m_fx->makeFile(QStringLiteral("b.wav")));
        m_fx->addLibraryLoop(QStringLiteral("C"), m_fx->makeFile(QStringLiteral("c.wav")));
        Cmd::stUndoRedoData library;
        library.eAction = Cmd::E_REMOVE_RECORDS;
        library.eTargetType = E_CONTENT_LIBRARY;
        // Two of the three rows are removed, so only C is left and the done snapshot has one
        // entry.
        library.lstRows = {row(a), row(b)};
        Cycle c = cycle(library);
        QCOMPARE(c.done.size(), 1);
        QCOMPARE(c.undone, c.before);
        QCOMPARE(c.redone, c.done);

        const int slot
            = m_fx->addListSlot(4, 7, QStringLiteral("S"), m_fx->makeFile(QStringLiteral("s.wav")));
        Cmd::stUndoRedoData list;
        list.eAction = Cmd::E_REMOVE_RECORDS;
        list.eTargetType = E_CONTENT_LIST;
        list.lstRows = {row(slot)};
        // A list slot is not deleted: it stays, blanked. isvalid becomes "false", Name and
        // filepath become null, and its slot number 7 is kept.
        c = cycle(list);
        QCOMPARE(text(row(slot), "isvalid"), QStringLiteral("false"));
        QVERIFY(row(slot).isNull(QStringLiteral("Name")));
        QVERIFY(row(slot).isNull(QStringLiteral("filepath")));
        QCOMPARE(row(slot).value(QStringLiteral("Loop #")).toInt(), 7);
        QCOMPARE(c.undone, c.before);
        QCOMPARE(c.redone, c.done);
    }

    // A step whose second statement fails keeps nothing of its first, tells the user and leaves
    // the stack, so that an undo cannot put back rows that were never taken away.
    void aFailingStatementKeepsNothing()
    {
        const int a = m_fx->addLibraryLoop(QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")));
        const int b = m_fx->addLibraryLoop(QStringLiteral("B"), m_fx->makeFile(QStringLiteral("b.wav")));
        // The trigger makes the delete of B abort, so the step fails after A's delete has already
        // run.
        QVERIFY(
            dbm->exec(JSqlStatement(QStringLiteral("CREATE TRIGGER keep_b BEFORE DELETE ON loops WHEN "
                                                   "OLD.Name='B' BEGIN SELECT RAISE(ABORT, 'kept'); END"))));
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_REMOVE_RECORDS;
        data.eTargetType = E_CONTENT_LIBRARY;
        data.lstRows = {row(a), row(b)};
        const QStringList before = LoopFixture::snapshot();
        // The failure shows one message box, and strict mode needs its answer queued before the
        // push.
        prompter().answers << QMessageBox::Ok;
        m_stack->push(new Cmd(*dbm, data));
        // A is still present, so the delete of A was rolled back along with the failed one.
        QCOMPARE(LoopFixture::snapshot(), before);
        QCOMPARE(m_stack->count(), 0);
        QCOMPARE(prompter().asked.size(), 1);
        // The message passes on the trigger's own text, "kept".
        QVERIFY2(prompter().asked[0].strText.contains(QStringLiteral("kept")),
            qPrintable(prompter().asked[0].strText));
        QVERIFY(dbm->exec(JSqlStatement(QStringLiteral("DROP TRIGGER keep_b"))));
    }

    void copyIntoListRestoresThePreviousSlotExactly()
    {
        const int loop
            = m_fx->addLibraryLoop(QStringLiteral("New"), m_fx->makeFile(QStringLiteral("new.wav")), 3,
                QStringLiteral("11111111-1111-1111-1111-111111111111"));
        const QString oldPath = m_fx->makeFile(QStringLiteral("old.wav"));
        const int slot = m_fx->addListSlot(9, 2, QStringLiteral("Old"), oldPath);
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_COPY_RECORDS;
        data.eSourceType = E_CONTENT_LIBRARY;
        data.eTargetType = E_CONTENT_LIST;
        // lstPrevious holds the slot as it was, so undo can write back its old name and file.
        // lstRows holds the slot filled from the library loop.
        data.lstPrevious = {row(slot)};
        data.lstRows = {filledSlot(slot, row(loop))};
        const Cycle c = cycle(data);
        QCOMPARE(c.undone, c.before);
        QCOMPARE(c.redone, c.done);
        QCOMPARE(text(row(slot), "Name"), QStringLiteral("New"));
        // One more undo from the redone state brings back the old file path. A further redo and
        // undo end at the first snapshot again, so repeated cycles do not drift.
        m_stack->undo();
        QCOMPARE(text(row(slot), "filepath"), oldPath);
        m_stack->redo();
        m_stack->undo();
        QCOMPARE(LoopFixture::snapshot(), c.before);
    }

    void cutFromLibraryIntoListAndUndo()
    {
        const int a = m_fx->addLibraryLoop(QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")));
        const int b = m_fx->addLibraryLoop(QStringLiteral("B"), m_fx->makeFile(QStringLiteral("b.wav")));
        // s1 starts empty and s2 holds "Was"; the move has to restore both kinds of slot on undo.
        const int s1 = m_fx->addListSlot(3, 1);
        const int s2
            = m_fx->addListSlot(3, 2, QStringLiteral("Was"), m_fx->makeFile(QStringLiteral("was.wav")));
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_MOVE_RECORDS;
        data.eSourceType = E_CONTENT_LIBRARY;
        data.eTargetType = E_CONTENT_LIST;
        // lstSources, lstPrevious and lstRows are matched by index: a fills s1 and b fills s2.
        data.lstSources = {row(a), row(b)};
        data.lstPrevious = {row(s1), row(s2)};
        data.lstRows = {filledSlot(s1, row(a)), filledSlot(s2, row(b))};
        const Cycle c = cycle(data);
        // A move takes the loops out of the library, so no inlibrary='true' rows remain.
        QCOMPARE(m_fx->count(QStringLiteral("inlibrary='true'")), 0);
        QCOMPARE(text(row(s2), "Name"), QStringLiteral("B"));
        // The library rows come back with their old ids.
        QCOMPARE(c.undone, c.before);
        QCOMPARE(c.redone, c.done);
    }

    // Slots 1 and 2 move to 2 and 3 of the same list: both loops are kept.
    void moveWithinOneListWithOverlap()
    {
        const int s1 = m_fx->addListSlot(6, 1, QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")));
        const int s2 = m_fx->addListSlot(6, 2, QStringLiteral("B"), m_fx->makeFile(QStringLiteral("b.wav")));
        const int s3 = m_fx->addListSlot(6, 3);
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_MOVE_RECORDS;
        data.eSourceType = E_CONTENT_LIST;
        data.eTargetType = E_CONTENT_LIST;
        data.lstSources = {row(s1), row(s2)};
        // s2 is both a source and a target. The previous contents are those of the targets s2 and
        // s3, not of the sources.
        data.lstPrevious = {row(s2), row(s3)};
        data.lstRows = {filledSlot(s2, row(s1)), filledSlot(s3, row(s2))};
        const Cycle c = cycle(data);
        // Only s1 ends empty, because it is a source that is not also a target. s2 keeps A rather
        // than being blanked as a vacated source.
        QCOMPARE(text(row(s1), "isvalid"), QStringLiteral("false"));
        QCOMPARE(text(row(s2), "Name"), QStringLiteral("A"));
        QCOMPARE(text(row(s3), "Name"), QStringLiteral("B"));
        QCOMPARE(c.undone, c.before);
        QCOMPARE(c.redone, c.done);
    }

    void editFieldTogglesValueAndPatchId()
    {
        const QString guid = QStringLiteral("22222222-2222-2222-2222-222222222222");
        const QString fresh = QStringLiteral("33333333-3333-3333-3333-333333333333");
        const int loop
            = m_fx->addLibraryLoop(QStringLiteral("Old"), m_fx->makeFile(QStringLiteral("o.wav")), 0, guid);
        const int slot
            = m_fx->addListSlot(2, 1, QStringLiteral("Slot"), m_fx->makeFile(QStringLiteral("s.wav")));
        // An extra default row that no case edits; the snapshot comparisons would catch any write
        // that strays onto it.
        m_fx->insert({}); // never touched
        struct Case {
            int iId;
            E_CONTENTTYPE eType;
            const char* pColumn;
            QString strOld;
            QString strNew;
            bool bGuidFollows;
        };
        // Library edits replace guidpatch with the fresh id, while the list-slot edit leaves it
        // unchanged. The Genre value has a quote and "--", and it must be stored and restored
        // verbatim.
        for (const Case& k :
            {Case {loop, E_CONTENT_LIBRARY, "Name", QStringLiteral("Old"), QStringLiteral("New"), true},
                Case {loop, E_CONTENT_LIBRARY, "Genre", QStringLiteral("Unspecified"),
                    QStringLiteral("R&B'; --"), true},
                Case {slot, E_CONTENT_LIST, "Name", QStringLiteral("Slot"), QStringLiteral("Renamed"),
                    false}}) {
            // Each case first resets guidpatch and the column to their old values, so it does not
            // depend on the case before it.
            dbm->exec(
                JSqlStatement(QStringLiteral("UPDATE loops SET guidpatch=? WHERE id=?"), {guid, k.iId}));
            // The column name is spliced into the SQL text; it comes only from the fixed case
            // table above.
            dbm->exec(JSqlStatement(
                QStringLiteral("UPDATE loops SET %1=? WHERE id=?").arg(QString::fromLatin1(k.pColumn)),
                {k.strOld, k.iId}));
            Cmd::stUndoRedoData data;
            data.eAction = Cmd::E_EDIT_FIELD;
            data.eTargetType = k.eType;
            data.iRowId = k.iId;
            data.strColumn = QString::fromLatin1(k.pColumn);
            data.strOldGuid = guid;
            data.strNewGuid = fresh;
            data.varOldValue = k.strOld;
            data.varNewValue = k.strNew;
            const Cycle c = cycle(data);
            QCOMPARE(c.undone, c.before);
            QCOMPARE(c.redone, c.done);
            QCOMPARE(text(row(k.iId), k.pColumn), k.strNew);
            QCOMPARE(text(row(k.iId), "guidpatch"), k.bGuidFollows ? fresh : guid);
            // The cycle left the edit redone; this undo must restore both the old value and the
            // old guidpatch.
            m_stack->undo();
            QCOMPARE(text(row(k.iId), k.pColumn), k.strOld);
            QCOMPARE(text(row(k.iId), "guidpatch"), guid);
        }
    }

    void cellEditsGoOntoTheStack()
    {
        const int loop
            = m_fx->addLibraryLoop(QStringLiteral("Before"), m_fx->makeFile(QStringLiteral("b.wav")));
        // With a stack installed, submitCellEdit records its change as an undoable command on
        // m_stack.
        celleditundo::install(m_stack.get());
        stCellEdit edit;
        edit.pLibrary = dbm;
        edit.eContentType = E_CONTENT_LIBRARY;
        edit.iRowId = loop;
        edit.strColumn = QStringLiteral("Name");
        edit.varOldValue = QStringLiteral("Before");
        edit.varNewValue = QStringLiteral("After");
        // submitCellEdit makes the change itself and returns true on success; it is checked before
        // the stack count and the row are read.
        QVERIFY(submitCellEdit(edit));
        QCOMPARE(m_stack->count(), 1);
        QCOMPARE(text(row(loop), "Name"), QStringLiteral("After"));
        m_stack->undo();
        QCOMPARE(text(row(loop), "Name"), QStringLiteral("Before"));
    }

    // An edit of a pedal row rewrites the slot's description on the pedal, and so does its undo.
    void pedalRowEditRewritesTheSlot()
    {
        const JDeviceInterface::Owner facade;
        PedalSim sim;
        QVERIFY2(
            sim.start({QStringLiteral("--seed-internal"), QStringLiteral("2")}), qPrintable(sim.errors()));
        stDeviceData device;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &device) != nullptr);
        const int id
            = m_fx->addDeviceSlot(sim.devicePath(), device.strDeviceName, true, 2, QStringLiteral("Seeded"));
        dbm->exec(
            JSqlStatement(QStringLiteral("UPDATE loops SET isvalid='true', RhythmType='Silence', "
                                         "StopMode='StopInstantly', bpMeasure=4, bpMinute=120 WHERE id=?"),
                {id}));
        // Slot 2 of the internal memory is stored under Patch02, and the rename must show up as
        // element text in that patch.xml.
        const QString patch = sim.internalFolder() + QStringLiteral("/Patch02/patch.xml");
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_EDIT_FIELD;
        data.eTargetType = E_CONTENT_INTERNAL;
        data.iRowId = id;
        data.strColumn = QStringLiteral("Name");
        data.varOldValue = QStringLiteral("Seeded");
        data.varNewValue = QStringLiteral("Renamed");
        m_stack->push(new Cmd(*dbm, data));
        QVERIFY2(text(patch).contains(QStringLiteral(">Renamed<")), qPrintable(text(patch)));
        // The Edit menu names the slot that undo rewrites.
        QCOMPARE(m_stack->undoText(), QStringLiteral("Edit Name on slot 2 of the internal memory"));
        // Undo writes the old name back into the same patch file.
        m_stack->undo();
        QVERIFY2(text(patch).contains(QStringLiteral(">Seeded<")), qPrintable(text(patch)));

        // A row that cannot be read again leaves the pedal alone.
        const QString written = text(patch);
        // No row has this id, so the command has nothing to write to the pedal. The patch file
        // must stay byte-for-byte as it was.
        data.iRowId = 99999;
        m_stack->push(new Cmd(*dbm, data));
        QCOMPARE(text(patch), written);
    }

    // Three pedal loops pasted into the library: each one's audio is fetched once into the
    // library folder, each with its own name check; undo keeps the fetched files.
    void pedalLoopsPastedIntoTheLibrary()
    {
        const JDeviceInterface::Owner facade;
        PedalSim sim;
        QVERIFY2(
            sim.start({QStringLiteral("--seed-internal"), QStringLiteral("3")}), qPrintable(sim.errors()));
        stDeviceData device;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &device) != nullptr);
        const QString folder = paths::libraryAudioFolder();
        // Emptying the library audio folder first means no file name is already taken, so the
        // expected names below hold.
        QDir(folder).removeRecursively();
        const QString workingCopy = m_fx->makeFile(QStringLiteral("working.wav"));
        QList<QSqlRecord> loops;
        // Two loops share a name, and the names contain characters that do not appear in the
        // stored file names.
        const char* const names[] = {"Kick|Loop", "Kick|Loop", "Pad?"};
        for (int slot = 1; slot <= 3; ++slot) {
            QSqlRecord r = dbm->emptyRecord(QStringLiteral("loops"));
            r.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
            r.setValue(QStringLiteral("inlibrary"), QStringLiteral("true"));
            r.setValue(QStringLiteral("Name"), QString::fromLatin1(names[slot - 1]));
            // Points each row at its phrase on the pedal: slot 1 gives kInternalBase followed by
            // "Patch01/PhraseA/phrase.wav", with the number padded to two digits.
            r.setValue(QStringLiteral("filepath"),
                QStringLiteral("%1Patch%2/PhraseA/phrase.wav")
                    .arg(QString::fromLatin1(PedalSim::kInternalBase))
                    .arg(slot, 2, 10, QLatin1Char('0')));
            // Only the third loop has a working copy, and its fetched file must match that copy's
            // size rather than the pedal's phrase.
            if (slot == 3)
                r.setValue(QStringLiteral("temppath"), workingCopy);
            loops << r;
        }
        Cmd::stUndoRedoData data;
        data.eAction = Cmd::E_COPY_RECORDS;
        data.eSourceType = E_CONTENT_INTERNAL;
        data.eTargetType = E_CONTENT_LIBRARY;
        data.lstRows = loops;
        m_stack->push(new Cmd(*dbm, data));
        // Loops keep their names; only the second file of the same name gets a number.
        QCOMPARE(prompter().asked.size(), 0);
        QStringList paths;
        QSqlQuery query;
        QVERIFY(
            dbm->exec(JSqlStatement(QStringLiteral("SELECT Name, filepath FROM loops ORDER BY id")), query));
        QStringList rowNames;
        while (query.next()) {
            rowNames << query.value(0).toString();
            paths << query.value(1).toString();
        }
        QCOMPARE(rowNames,
            QStringList({QStringLiteral("Kick|Loop"), QStringLiteral("Kick|Loop"), QStringLiteral("Pad?")}));
        // "Kick|Loop" becomes KickLoop.wav and its duplicate becomes KickLoop01.wav. "Pad?"
        // becomes Pad.wav.
        QCOMPARE(paths.first(), QDir(folder).filePath(QStringLiteral("KickLoop.wav")));
        QCOMPARE(paths.at(1), QDir(folder).filePath(QStringLiteral("KickLoop01.wav")));
        QCOMPARE(paths.last(), QDir(folder).filePath(QStringLiteral("Pad.wav")));
        // Reads the seeded slot-1 phrase straight from the simulator's folder, giving an empty
        // array if it cannot be opened, to compare with the fetched copy.
        const QByteArray seeded = [&] {
            QFile f(sim.internalFolder() + QStringLiteral("/Patch01/PhraseA/phrase.wav"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QFile fetched(paths.first());
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        QCOMPARE(fetched.readAll(), seeded);
        QCOMPARE(QFileInfo(paths.last()).size(), QFileInfo(workingCopy).size());

        const QStringList done = LoopFixture::snapshot();
        // Undo removes all three rows, but the fetched audio files stay on disk.
        m_stack->undo();
        QCOMPARE(m_fx->count(), 0);
        for (const QString& p : std::as_const(paths))
            QVERIFY(QFileInfo::exists(p));
        // Redo writes the same rows again without reading the pedal.
        const QString before = sim.command(QStringLiteral("status"));
        m_stack->redo();
        QCOMPARE(LoopFixture::snapshot(), done);
        QCOMPARE(sim.command(QStringLiteral("status")), before);
        QCOMPARE(prompter().asked.size(), 0);
    }
};

LOOPDESK_GUI_TEST_MAIN(TestContentUndo)
#include "tst_contentundo.moc"
