// The user's lists: the entry widget, the pane's list operations and their undo commands, each
// checked against the rows of both tables.
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "support/loopfixture.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jresourceviewcommand.h"
#include "ui/resource/jtarvolist.h"
#include "ui/resource/jtarvolistmime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
// Runs the query and returns the first column of its first row as an int, or -1 when there is no
// row, for example after a failed query.
int scalar(const QString& strSql)
{
    QSqlQuery query(dbm->database());
    query.exec(strSql);
    return query.next() ? query.value(0).toInt() : -1;
}

// Counts the loops rows of one list; a newly created list has 200.
int slotCount(int iKey)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM loops WHERE tarvolistid=%1").arg(iKey));
}

QString storedName(int iKey)
{
    return listrows::storedName(*dbm, iKey);
}
} // namespace

// Each test starts with an empty tarvolists table, a colour counter at 0 and a fresh undo stack
// with a limit of 10.
class TestLists : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<JResourceView> m_pane;

    JResourceView& pane() { return *m_pane; }
    // Goes through the "+" handler, which also pushes the create command. The new list is the
    // selected one, and the test aborts if none is.
    JTarvoList* addList()
    {
        pane().onClickedAddTarvoList();
        JTarvoList* list = pane().selectedList();
        if (list == nullptr)
            qFatal("no list was created");
        return list;
    }
    // A list with slots 3, 50 and 200 filled.
    JTarvoList* filledList(const QString& strName)
    {
        // Fills slots 3, 50 and 200 with a name and path straight in the database. The rename then
        // goes through the pane, so the name is stored as given, quotes included.
        JTarvoList* list = addList();
        const int key = list->getSetPrimaryKey();
        for (int slot : {3, 50, 200})
            dbm->exec(JSqlStatement(
                QStringLiteral("UPDATE loops SET isvalid='true', Name=?, filepath=? WHERE "
                               "tarvolistid=? AND \"Loop #\"=?"),
                {QStringLiteral("Loop %1").arg(slot), QStringLiteral("/music/%1.wav").arg(slot), key, slot}));
        pane().renameTarvoList(list, key, strName);
        return list;
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        // Lists left by earlier tests are removed, so counts and colours start from none.
        dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM tarvolists")));
        // The counter is static, so without this reset colours would carry over between tests.
        JTarvoList::m_iAutoColorCode = 0;
        m_stack = std::make_unique<QUndoStack>();
        // eleventhCommandPushesOutTheFirst depends on this limit.
        m_stack->setUndoLimit(10);
        m_pane = std::make_unique<JResourceView>();
        m_pane->initializeUIComponents();
        m_pane->setUndoStack(m_stack.get());
    }
    void cleanup()
    {
        // The stack is destroyed before the pane its commands act on.
        m_stack.reset();
        m_pane.reset();
        m_fx.reset();
    }

    void newListsTakeTheColoursInTurn()
    {
        QList<int> codes;
        QList<int> stored;
        for (int i = 0; i < 10; ++i) {
            JTarvoList* list = addList();
            codes << list->getSetColorCode();
            stored << scalar(
                QStringLiteral("SELECT color FROM tarvolists WHERE id=%1").arg(list->getSetPrimaryKey()));
        }
        // Seven colours, 0 to 6, then it wraps: the 8th list gets 0 again.
        const QList<int> expected {0, 1, 2, 3, 4, 5, 6, 0, 1, 2};
        QCOMPARE(codes, expected);
        QCOMPARE(stored, expected);

        // After loading, the next list follows the last stored colour.
        dbm->exec(JSqlStatement(
            QStringLiteral("UPDATE tarvolists SET color=4 WHERE id=(SELECT MAX(id) FROM tarvolists)")));
        // Cleared so that no command from the replaced pane stays on the stack.
        m_stack->clear();
        m_pane = std::make_unique<JResourceView>();
        m_pane->initializeUIComponents();
        m_pane->setUndoStack(m_stack.get());
        QCOMPARE(pane().listEntries().size(), 10);
        QCOMPARE(addList()->getSetColorCode(), 5);
    }

    void colourButtonCyclesAndStoresWithoutUndo()
    {
        JTarvoList* list = addList();
        // 6 is the last colour, so one press wraps to 0.
        list->getSetColorCode() = 6;
        QSignalSpy changed(list, &JTarvoList::colorChanged);
        const int commands = m_stack->count();
        list->colorButton()->pressed();
        QCOMPARE(list->getSetColorCode(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QCOMPARE(
            scalar(QStringLiteral("SELECT color FROM tarvolists WHERE id=%1").arg(list->getSetPrimaryKey())),
            0);
        // A colour change is stored without pushing a command.
        QCOMPARE(m_stack->count(), commands);
    }

    void removingSelectsTheNeighbourOrTheLibrary()
    {
        JTarvoList* first = addList();
        JTarvoList* second = addList();
        QSignalSpy library(&pane(), &JResourceView::librarySelected);
        QSignalSpy selected(&pane(), &JResourceView::tarvoListSelected);
        QCOMPARE(pane().onClickedRemoveTarvoList(second), 1);
        // Removing the second list selects its neighbour. Removing the last list left selects the
        // library instead.
        QCOMPARE(pane().selectedList(), first);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(pane().onClickedRemoveTarvoList(first), 0);
        QCOMPARE(pane().selectedList(), nullptr);
        QCOMPARE(library.size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tarvolists")), 0);
        // Removing a list also removes its 200 loop rows.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM loops")), 0);
    }

    void duplicateCopiesEverySlotEmptyOnesToo()
    {
        JTarvoList* source = filledList(QStringLiteral("Gig"));
        pane().onDuplicateSelectedTarvoList();
        JTarvoList* copy = pane().selectedList();
        QVERIFY(copy != source);
        QVERIFY(!copy->isEditing());
        const int key = copy->getSetPrimaryKey();
        // All 200 rows are copied, and exactly the 3 filled slots are valid.
        QCOMPARE(slotCount(key), 200);
        QCOMPARE(listrows::slotRows(*dbm, key, true).size(), 3);
        // Matches the two lists slot by slot on name (IS also pairs two NULLs) and validity, and
        // all 200 pairs must match.
        QCOMPARE(
            scalar(QStringLiteral("SELECT COUNT(*) FROM loops a JOIN loops b ON a.\"Loop #\"=b.\"Loop #\" "
                                  "AND a.Name IS b.Name AND a.isvalid=b.isvalid WHERE a.tarvolistid=%1 AND "
                                  "b.tarvolistid=%2")
                       .arg(source->getSetPrimaryKey())
                       .arg(key)),
            200);
    }

    void dragDataIsTheKeyBigEndian()
    {
        // A stand-alone list with no parent, used only for its encoding and field.
        JTarvoList list(nullptr, {}, false);
        list.getSetPrimaryKey() = 7;
        // Key 7 becomes four big-endian bytes: 00 00 00 07.
        QCOMPARE(list.dragData(), QByteArray::fromHex("00000007"));
        QCOMPARE(tarvolistmime::kFormat, QStringLiteral("Application/Velmora/Loopdesk/DragnDropTarvoList"));
        qint32 key = 0;
        // A negative key round-trips. Three bytes are rejected as too short for a 32-bit key.
        QVERIFY(tarvolistmime::decodeKey(tarvolistmime::encodeKey(-2), key));
        QCOMPARE(key, -2);
        QVERIFY(!tarvolistmime::decodeKey(QByteArray::fromHex("000007"), key));
    }

    void nameFieldRefusesQuotesAndA31stCharacter()
    {
        JTarvoList list(nullptr, {}, false);
        QLineEdit* field = list.nameField();
        field->clear();
        QTest::keyClicks(field, QStringLiteral("O'Brien \"Set\""));
        // Both kinds of quote are dropped as they are typed.
        QCOMPARE(field->text(), QStringLiteral("OBrien Set"));
        field->clear();
        QTest::keyClicks(field, QString(31, QLatin1Char('a')));
        // A 31st character is refused, leaving 30.
        QCOMPARE(field->text(), QString(30, QLatin1Char('a')));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("~`!@#$%^&()[]{}-_,.;"));
        // Other punctuation passes through unchanged.
        QCOMPARE(field->text(), QStringLiteral("~`!@#$%^&()[]{}-_,.;"));
    }

    void unchangedOrEmptyRenameEmitsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("emitted");
        // An unchanged name and an empty one both keep "Gig" and emit nothing. Only a new name is
        // stored.
        QTest::newRow("unchanged") << "Gig" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("new name") << "Gig 2" << true;
    }
    void unchangedOrEmptyRenameEmitsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, emitted);
        JTarvoList* list = addList();
        pane().renameTarvoList(list, list->getSetPrimaryKey(), QStringLiteral("Gig"));
        list->onClickedRename();
        QVERIFY(list->isEditing());
        QSignalSpy renamed(list, &JTarvoList::renamed);
        list->nameField()->setText(typed);
        list->onReturnPressed();
        QCOMPARE(renamed.size(), emitted ? 1 : 0);
        QCOMPARE(list->getTarvoListName(), emitted ? typed : QStringLiteral("Gig"));
        QCOMPARE(storedName(list->getSetPrimaryKey()), emitted ? typed : QStringLiteral("Gig"));
        QVERIFY(!list->isEditing());
    }

    // Each command: pushed, undone and redone, the database equal to the state it should be in.
    void commandsUndoAndRedoExactly_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("create") << int(JResourceViewCommand::E_CREATE);
        QTest::newRow("delete, three filled slots") << int(JResourceViewCommand::E_DELETE);
        QTest::newRow("rename") << int(JResourceViewCommand::E_RENAME);
        QTest::newRow("duplicate") << int(JResourceViewCommand::E_DUPLICATE);
    }
    void commandsUndoAndRedoExactly()
    {
        QFETCH(int, type);
        // Lists before and after the one under test, so an undo must put entries back in their
        // places.
        addList(); // a neighbour, so that positions matter
        // Quotes reach the name through renameTarvoList, which bypasses the field that refuses
        // them.
        JTarvoList* list = filledList(QStringLiteral("O'Brien \"Set\""));
        addList();
        // Cleared so that the only command on the stack is the one under test.
        m_stack->clear();
        const QStringList before
            = LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")});
        const QList<JTarvoList*> entriesBefore = pane().listEntries();

        switch (type) {
        case JResourceViewCommand::E_CREATE:
            pane().onClickedAddTarvoList();
            break;
        case JResourceViewCommand::E_DELETE:
            list->onDeleteClicked();
            break;
        case JResourceViewCommand::E_RENAME:
            list->onClickedRename();
            list->nameField()->setText(QStringLiteral("Renamed"));
            list->onReturnPressed();
            break;
        case JResourceViewCommand::E_DUPLICATE:
            // The list is selected first, so it is the one duplicated.
            pane().onTarvoListMousePressed(list);
            pane().onDuplicateSelectedTarvoList();
            break;
        }
        QCOMPARE(m_stack->count(), 1);
        const QStringList done
            = LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")});
        // Makes sure the command changed the tables at all; otherwise the undo checks would prove
        // nothing.
        QVERIFY(done != before);
        const QList<JTarvoList*> entriesDone = pane().listEntries();

        m_stack->undo();
        QCOMPARE(LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")}), before);
        QCOMPARE(pane().listEntries(), entriesBefore);
        m_stack->redo();
        QCOMPARE(LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")}), done);
        // Redo brings back the same entry objects, not copies of them.
        QCOMPARE(pane().listEntries(), entriesDone); // the very same entries, in the same places
        m_stack->undo();
        QCOMPARE(LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")}), before);
        // The quoted name survives the last undo.
        QCOMPARE(list->getTarvoListName(), QStringLiteral("O'Brien \"Set\""));
    }

    void createdListStartsInRenameModeWith200EmptySlots()
    {
        QSignalSpy created(&pane(), &JResourceView::tarvoListCreated);
        JTarvoList* list = addList();
        // A created list gets the default name and opens in rename mode.
        QCOMPARE(list->getTarvoListName(), QStringLiteral("NewTarvoList"));
        QVERIFY(list->isEditing());
        QCOMPARE(created.size(), 1);
        QCOMPARE(slotCount(list->getSetPrimaryKey()), 200);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM loops WHERE isvalid='true'")), 0);
        // A rename pushed after the create still applies once the create has been undone and redone.
        list->nameField()->setText(QStringLiteral("Set A"));
        list->onReturnPressed();
        m_stack->undo();
        m_stack->undo();
        // Undoing the create hides the entry rather than deleting it, so the same object comes
        // back on redo.
        QVERIFY(!list->isVisibleTo(list->parentWidget()));
        m_stack->redo();
        m_stack->redo();
        QCOMPARE(storedName(list->getSetPrimaryKey()), QStringLiteral("Set A"));
        QCOMPARE(list->getTarvoListName(), QStringLiteral("Set A"));
    }

    // A list made by synchronization starts with its name field holding the keyboard, as a
    // list made with "+" does.
    void synchronizedListTakesTheKeyboard()
    {
        QWidget window;
        // The pane is placed in a shown, active window so that its field can take keyboard focus.
        auto* layout = new QVBoxLayout(&window);
        m_pane->setParent(&window);
        layout->addWidget(m_pane.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // This list is made without the "+" button, yet it still opens in rename mode.
        JTarvoList* list = pane().createNewTarvoist({}, QStringLiteral("Pedal 12-13"), false);
        QVERIFY(list->isEditing());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->nameField()));
        QTest::keyClicks(list->nameField(), QStringLiteral("Friday"));
        QTest::keyClick(list->nameField(), Qt::Key_Return);
        QCOMPARE(list->getTarvoListName(), QStringLiteral("Friday"));
        // Detached before the window goes out of scope, because the window would otherwise delete
        // the pane that m_pane still owns.
        m_pane->setParent(nullptr);
    }

    void deletedListIsAnnouncedWhileItsEntryIsStillThere()
    {
        JTarvoList* list = addList();
        bool stillListed = false;
        connect(&pane(), &JResourceView::tarvoListDeleted, this,
            [&](JTarvoList* pList) { stillListed = pList == list && pane().listEntries().contains(list); });
        list->onDeleteClicked();
        QVERIFY(stillListed);
        // Once no command can bring it back, the hidden entry goes.
        const QPointer<JTarvoList> guard(list);
        // Clearing the stack drops the delete command. Sending the posted deferred deletes then
        // destroys the hidden entry.
        m_stack->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void eleventhCommandPushesOutTheFirst()
    {
        // Eleven creates, but the limit of 10 keeps only the last ten commands.
        for (int i = 0; i < 11; ++i)
            addList();
        QCOMPARE(m_stack->count(), 10);
        while (m_stack->canUndo())
            m_stack->undo();
        // The first list's creation can no longer be undone.
        QCOMPARE(pane().listEntries().size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tarvolists")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM loops")), 200);
    }

    // A failure half-way through any multi-row change leaves the database as it was, and says so.
    void failureHalfWayChangesNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("create") << int(JResourceViewCommand::E_CREATE);
        QTest::newRow("duplicate") << int(JResourceViewCommand::E_DUPLICATE);
        QTest::newRow("undo of delete") << int(JResourceViewCommand::E_DELETE);
    }
    void failureHalfWayChangesNothing()
    {
        QFETCH(int, type);
        ScopedScriptedPrompter prompter;
        JTarvoList* list = filledList(QStringLiteral("Gig"));
        // For the delete case the list is deleted first, so the undo has to insert its rows again.
        if (type == JResourceViewCommand::E_DELETE)
            list->onDeleteClicked();
        const QStringList before
            = LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")});
        const int entries = pane().listEntries().size();
        // The trigger aborts the insert of slot 150. Create, duplicate and undo of delete all
        // insert 200 slot rows, so each one fails part-way through.
        dbm->exec(
            JSqlStatement(QStringLiteral("CREATE TRIGGER fail_half_way AFTER INSERT ON loops WHEN "
                                         "NEW.\"Loop #\"=150 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        switch (type) {
        case JResourceViewCommand::E_CREATE:
            pane().onClickedAddTarvoList();
            break;
        case JResourceViewCommand::E_DUPLICATE:
            pane().onDuplicateSelectedTarvoList();
            break;
        case JResourceViewCommand::E_DELETE:
            m_stack->undo();
            break;
        }
        // The trigger is dropped before the tables are compared.
        dbm->exec(JSqlStatement(QStringLiteral("DROP TRIGGER fail_half_way")));
        QCOMPARE(LoopFixture::snapshot({QStringLiteral("tarvolists"), QStringLiteral("loops")}), before);
        QCOMPARE(pane().listEntries().size(), entries);
        // Exactly one box reports the failure, and it says the data is unchanged.
        QCOMPARE(prompter->asked.size(), 1);
        QVERIFY(prompter->asked.at(0).strText.contains(QStringLiteral("unchanged")));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestLists)
#include "tst_lists.moc"
