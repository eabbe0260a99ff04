// The Delete action of the content pane: library rows (with or without their files), list slots
// and slots of a pedal memory, against a real library file and the simulated pedal.
#include "device/jdeviceinterface.h"
#include "device/pedalstore.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "support/audiofixture.h"
#include "support/panerig.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/widgets/jstatusline.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUndoStack>

using testfiles::contents;

namespace {
constexpr int kList = 3;

} // namespace

class TestDelete : public QObject {
    Q_OBJECT
private:
    ContentPaneRig m_rig;
    FakeList m_list {kList, QStringLiteral("Set")};

    JContentView& pane() { return *m_rig.pane; }
    ScriptedPrompter& prompter() { return **m_rig.prompter; }
    JTableView* view() { return pane().firstView(); }
    JSqlTableModel* model() { return pane().firstModel(); }

    // Selects the rows of these ids in the first view; false when one is not shown.
    [[nodiscard]] bool select(const QList<int>& ids)
    {
        QItemSelection selection;
        for (const int id : ids) {
            const int row = model()->rowOfId(id);
            if (row < 0)
                return false;
            selection.select(model()->index(row, 0), model()->index(row, 0));
        }
        view()->selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Q_EMIT m_rig.toolbar->editMenuAboutToShow();
        return true;
    }
    void triggerDelete() { m_rig.toolbar->getAction(JToolbar::E_ACTION_DELETE)->trigger(); }
    // The prompt's "Yes" (0) or "No" (1) with the radio choice for the library.
    void answerPrompt(int iButton, int iChoice = -1)
    {
        prompter().promptAnswers << JPrompter::stPromptAnswer {iButton, iChoice};
    }
    QList<int> libraryIds() const
    {
        QList<int> ids;
        QSqlQuery query(
            QStringLiteral("SELECT id FROM loops WHERE inlibrary='true' ORDER BY id"), dbm->database());
        while (query.next())
            ids << query.value(0).toInt();
        return ids;
    }
    QString wav(const QString& name, long long frames)
    {
        const QString path = m_rig.audio->filePath(name);
        const auto audio = audiofixture::make(44100, 2, frames,
            [](long long frame, int) { return 0.25F * static_cast<float>((frame % 100) - 50) / 50.0F; });
        return audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? path : QString();
    }
    QString trashFolder() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash"); }

    // The pedal plugged in with its 200 internal slot rows, and a loop written into slot 7 the
    // program's own way (~1.7 MB, so the MiB figures move). Returns the slot rows' ids.
    QList<int> plugInWithLoopInSlot7()
    {
        return m_rig.plugInWithLoop({}, 7, QStringLiteral("Gone"), wav(QStringLiteral("gone.wav"), 441000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariable("XDG_DATA_HOME").startsWith(testenv::home()));
        QDir(SnapshotStore::defaultRoot()).removeRecursively();
    }
    void init() { m_rig.setUp(); }
    void cleanup()
    {
        m_rig.tearDown();
        QDir(trashFolder()).removeRecursively();
    }

    // "From library only": the rows leave in one undo step and come back with their ids; the
    // files stay. A declined prompt changes nothing.
    void libraryOnly()
    {
        QList<int> ids;
        for (const QString& name :
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
            ids << m_rig.fx->addLibraryLoop(name, m_rig.fx->makeFile(name + QStringLiteral(".wav")));
        pane().onSelectedLibrary();
        pane().refreshViews();
        QVERIFY(select({ids[0], ids[2], ids[3]}));

        answerPrompt(1, 0);
        triggerDelete();
        QCOMPARE(libraryIds(), ids);
        QCOMPARE(m_rig.undo->count(), 0);

        answerPrompt(0, 0);
        triggerDelete();
        const JPrompter::stPrompt& asked = prompter().prompts.last();
        QVERIFY2(asked.strText.startsWith(QStringLiteral("Are you sure you want to delete selected files?"))
                && asked.strText.contains(QStringLiteral("trash")),
            qPrintable(asked.strText));
        QCOMPARE(asked.lstChoices,
            QStringList({QStringLiteral("Delete from library only"),
                QStringLiteral("Delete from library and computer")}));
        QCOMPARE(asked.iCheckedChoice, 0);
        QCOMPARE(libraryIds(), QList<int>({ids[1]}));
        QCOMPARE(m_rig.undo->count(), 1);
        QVERIFY(QFile::exists(m_rig.fx->value(ids[1], QStringLiteral("filepath")).toString()));
        QCOMPARE(model()->rowCount(), 1);

        m_rig.undo->undo();
        QCOMPARE(libraryIds(), ids);
        QCOMPARE(m_rig.fx->value(ids[2], QStringLiteral("Name")).toString(), QStringLiteral("C"));
        m_rig.undo->redo();
        QCOMPARE(libraryIds(), QList<int>({ids[1]}));
    }

    // "From library and computer", asked once: No changes nothing; Yes moves the files into the
    // trash (in the test's private data folder) and says so on the status bar, and undo brings
    // rows and files back where they were.
    void libraryAndComputer_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void libraryAndComputer()
    {
        QFETCH(bool, proceed);
        const QString one = m_rig.fx->makeFile(QStringLiteral("one.wav"));
        const QString two = m_rig.fx->makeFile(QStringLiteral("two.wav"));
        const QList<int> ids {m_rig.fx->addLibraryLoop(QStringLiteral("One"), one),
            m_rig.fx->addLibraryLoop(QStringLiteral("Two"), two)};
        pane().onSelectedLibrary();
        pane().refreshViews();
        QVERIFY(select(ids));

        answerPrompt(proceed ? 0 : 1, 1);
        triggerDelete();
        QCOMPARE(prompter().prompts.size(), 1);
        QCOMPARE(prompter().asked.size(), 0);
        if (!proceed) {
            QCOMPARE(libraryIds(), ids);
            QVERIFY(QFile::exists(one) && QFile::exists(two));
            QCOMPARE(m_rig.undo->count(), 0);
            return;
        }
        const QString report = statusline::last();
        QVERIFY2(report.startsWith(QStringLiteral("2 files were moved to the trash.")), qPrintable(report));
        QVERIFY(libraryIds().isEmpty());
        QVERIFY(!QFile::exists(one) && !QFile::exists(two));
        const QString trashed = trashFolder() + QStringLiteral("/files/one.wav");
        QVERIFY(QFile::exists(trashed));
        QVERIFY(QFile::exists(trashFolder() + QStringLiteral("/info/one.wav.trashinfo")));
        QCOMPARE(m_rig.undo->count(), 1);
        QVERIFY(m_rig.undo->undoText().contains(QStringLiteral("trash")));

        m_rig.undo->undo();
        QCOMPARE(libraryIds(), ids);
        QVERIFY(QFile::exists(one) && QFile::exists(two));
        QVERIFY(!QFile::exists(trashed));
        QVERIFY(!QFile::exists(trashFolder() + QStringLiteral("/info/one.wav.trashinfo")));
        QCOMPARE(model()->rowCount(), 2);

        m_rig.undo->redo();
        QVERIFY(libraryIds().isEmpty());
        QVERIFY(!QFile::exists(one));
    }

    // Two list slots: emptied in place (same rows, same numbers), refilled by undo.
    void listSlots()
    {
        QList<int> ids;
        QStringList paths;
        for (int slot = 1; slot <= 4; ++slot) {
            paths << m_rig.fx->makeFile(QStringLiteral("l%1.wav").arg(slot));
            ids << m_rig.fx->addListSlot(kList, slot, QStringLiteral("L%1").arg(slot), paths.last());
        }
        Q_EMIT m_rig.resources->tarvoListSelected(&m_list);
        QVERIFY(select({ids[1], ids[3]}));
        answerPrompt(0);
        triggerDelete();
        QVERIFY(prompter().prompts.last().lstChoices.isEmpty());
        // The question says the loops leave the list, not that their files are deleted.
        QVERIFY(prompter().prompts.last().strText.startsWith(
            QStringLiteral("Remove the selected loops from the list?")));
        QCOMPARE(m_rig.fx->count(QStringLiteral("tarvolistid=3")), 4);
        for (const int i : {1, 3}) {
            QCOMPARE(m_rig.fx->value(ids[i], QStringLiteral("isvalid")).toString(), QStringLiteral("false"));
            QVERIFY(m_rig.fx->value(ids[i], QStringLiteral("Name")).isNull());
            QVERIFY(m_rig.fx->value(ids[i], QStringLiteral("filepath")).isNull());
            QCOMPARE(m_rig.fx->value(ids[i], QStringLiteral("Loop #")).toInt(), i + 1);
        }
        QCOMPARE(m_rig.fx->value(ids[0], QStringLiteral("Name")).toString(), QStringLiteral("L1"));

        m_rig.undo->undo();
        QCOMPARE(m_rig.fx->value(ids[1], QStringLiteral("Name")).toString(), QStringLiteral("L2"));
        QCOMPARE(m_rig.fx->value(ids[3], QStringLiteral("isvalid")).toString(), QStringLiteral("true"));
        QCOMPARE(m_rig.fx->value(ids[3], QStringLiteral("filepath")).toString(), paths[3]);
    }

    // A pedal slot: snapshotted, erased between the two loop-update commands, its row emptied,
    // the memory figures sent on, and the message names the snapshot, which writes it back.
    void pedalSlot()
    {
        const QList<int> rows = plugInWithLoopInSlot7();
        QVERIFY(!rows.isEmpty());
        const QString slotFolder = m_rig.pedal->slotFolder(true, 7);
        const QByteArray audio = contents(slotFolder + QStringLiteral("/PhraseA/phrase.wav"));
        QVERIFY(!audio.isEmpty());
        QFile::remove(m_rig.pedal->tracePath());
        int freeBefore = 0;
        int usedBefore = 0;
        int freeExt = 0;
        int usedExt = 0;
        QVERIFY(JDeviceInterface::GetInstance()->readMemoryInfo(freeBefore, usedBefore, freeExt, usedExt));

        pane().refreshViews();
        QVERIFY(select({rows[6]}));
        QSignalSpy figures(&pane(), &JContentView::memoryInfo);
        prompter().answers << QMessageBox::Yes << QMessageBox::Ok;
        triggerDelete();
        QVERIFY(prompter().asked.first().strText.startsWith(
            QStringLiteral("Each loop is copied into a snapshot before its slot is erased")));
        QVERIFY(!QFileInfo::exists(slotFolder));
        QVERIFY2(m_rig.pedal->bracketProblem(1).isEmpty(), qPrintable(m_rig.pedal->bracketProblem(1)));
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("isvalid")).toString(), QStringLiteral("false"));
        QVERIFY(m_rig.fx->value(rows[6], QStringLiteral("Name")).isNull());
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("Loop #")).toInt(), 7);
        QCOMPARE(m_rig.fx->count(QStringLiteral("deviceid IS NOT NULL")), 200);
        // The erase is an undo step of its own, named by its slot.
        QCOMPARE(m_rig.undo->count(), 1);
        QVERIFY2(m_rig.undo->undoText().contains(QStringLiteral("slot 7 of the internal memory")),
            qPrintable(m_rig.undo->undoText()));

        QCOMPARE(figures.size(), 1);
        QVERIFY(figures.first().at(0).toInt() > freeBefore);
        QVERIFY(figures.first().at(1).toInt() < usedBefore);

        const QList<SnapshotStore::stSet> sets = SnapshotStore().list();
        QVERIFY(!sets.isEmpty());
        const SnapshotStore::stSet& set = sets.last();
        const QString message = prompter().asked.last().strText;
        QVERIFY2(message.startsWith(QStringLiteral("Slot 7 of the internal memory was erased.")),
            qPrintable(message));
        // The box names the set and points at the history, not at a terminal command.
        QVERIFY2(message.contains(set.strId) && message.contains(QStringLiteral("Pedal History"))
                && !message.contains(QStringLiteral("loopdesk-cli")),
            qPrintable(message));
        QCOMPARE(set.manifest.strReason, QStringLiteral("erase"));

        // Undo writes the loop back from that snapshot, and says so; redo erases it again.
        m_rig.undo->undo();
        QCOMPARE(contents(slotFolder + QStringLiteral("/PhraseA/phrase.wav")), audio);
        QVERIFY(QFileInfo::exists(slotFolder + QStringLiteral("/patch.xml")));
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("isvalid")).toString(), QStringLiteral("true"));
        QVERIFY2(statusline::last().contains(QStringLiteral("slot 7")), qPrintable(statusline::last()));
        m_rig.undo->redo();
        QVERIFY(!QFileInfo::exists(slotFolder + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("isvalid")).toString(), QStringLiteral("false"));
    }

    // The pedal refuses the erase: the loop stays on the pedal and in its row, and the user is
    // told so instead of being shown an empty slot.
    void pedalRefusesTheErase()
    {
        const QList<int> rows = plugInWithLoopInSlot7();
        QVERIFY(!rows.isEmpty());
        QCOMPARE(m_rig.pedal->sim().command(QStringLiteral("fail 9")), QStringLiteral("ok")); // every delete
        QVERIFY(select({rows[6]}));
        prompter().answers << QMessageBox::Yes << QMessageBox::Ok;
        triggerDelete();
        QCOMPARE(prompter().asked.size(), 2);
        QCOMPARE(prompter().asked.last().eKind, JPrompter::Kind::Warning);
        QCOMPARE(prompter().asked.last().strTitle, QStringLiteral("Operation failed."));
        const QString message = prompter().asked.last().strText;
        QVERIFY2(message.contains(QStringLiteral("did not erase slot 7 of the internal memory")),
            qPrintable(message));
        QVERIFY(QFileInfo::exists(m_rig.pedal->slotFolder(true, 7) + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("isvalid")).toString(), QStringLiteral("true"));
        QCOMPARE(m_rig.fx->value(rows[6], QStringLiteral("Name")).toString(), QStringLiteral("Gone"));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestDelete)
#include "tst_delete.moc"
