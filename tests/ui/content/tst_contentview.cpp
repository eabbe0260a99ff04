/*
 * Drives a JContentView through its public slots, the signals of fake resource and waveform panes,
 * toolbar actions and synthetic mouse, key and drag events, then checks what the tables,
 * selectors, toolbar actions and database hold afterwards. Each test function gets its own
 * toolbar, undo stack, loop fixture, fake panes and strict scripted prompter from init(). It fills
 * the fixture's database before calling build(), because the pane reads its first content when it
 * is initialized. cleanup() releases the pane before the toolbar and undo stack it was connected
 * to. The helpers in the anonymous namespace read loop names and visible columns back from a
 * view's model.
 */
#include "library/jdatabasemanager.h"
#include "support/fakepanes.h"
#include "support/loopfixture.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/content/jcontentfiller.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/content/ops/deleteops.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUndoStack>

namespace {
// Collects the raw Name of every row the model currently reports, in model order. Only rows
// already read count, so a lazily fetching model can return fewer names than the table holds.
QStringList names(const QAbstractItemModel* pModel)
{
    QStringList result;
    // The cast assumes the model is a JSqlTableModel, which is the model every test here passes
    // in.
    const auto* pTable = qobject_cast<const JSqlTableModel*>(pModel);
    for (int row = 0; row < pModel->rowCount(); ++row)
        result << pTable->rawValue(row, QStringLiteral("Name")).toString();
    return result;
}

// Returns the Name of each selected row in ascending row order, as selectedRowsSorted() yields
// them. An empty selection gives an empty list.
QStringList selectedNames(JTableView* pView)
{
    QStringList result;
    const auto* pModel = qobject_cast<const JSqlTableModel*>(pView->model());
    for (const QModelIndex& index : pView->selectedRowsSorted())
        result << pModel->rawValue(index.row(), QStringLiteral("Name")).toString();
    return result;
}

// Lists the field names of the shown columns in on-screen order rather than model order, so a
// moved or hidden column changes the result.
QStringList visibleColumns(JTableView* pView)
{
    QStringList result;
    const auto* pModel = qobject_cast<const JSqlTableModel*>(pView->model());
    for (int visual = 0; visual < pModel->columnCount(); ++visual) {
        // Maps each visual position to its logical column. This is why a moved header section
        // appears where the user sees it.
        const int logical = pView->horizontalHeader()->logicalIndex(visual);
        if (!pView->isColumnHidden(logical))
            result << pModel->record().fieldName(logical);
    }
    return result;
}
} // namespace

class TestContentView : public QObject {
    Q_OBJECT
private:
    // Every member is created in init() and most are released in cleanup(), so no state carries
    // from one test function to the next through these pointers.
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JToolbar> m_toolbar;
    std::unique_ptr<JContentView> m_pane;
    std::unique_ptr<FakeResourcePane> m_resources;
    std::unique_ptr<FakeWaveformPane> m_waveform;
    // Strict: a box no test scripted fails the test.
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;

    // Each test calls build() first. Dereferencing before that would use a null pointer.
    JContentView& pane() { return *m_pane; }
    QAction* act(JToolbar::E_ACTION_TYPE e) { return m_toolbar->getAction(e); }
    // Builds one QItemSelection and applies it in a single select call, so a multi-row list causes
    // one selection change. An empty list clears the selection, which toolbarStateRules relies on.
    void select(JTableView* pView, QList<int> rows)
    {
        // One change of selection, as a click or a shift-click makes it.
        QItemSelection selection;
        for (int row : rows)
            selection.select(pView->model()->index(row, 0), pView->model()->index(row, 0));
        pView->selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Several library loops with files, sorted by name: Alpha, Bravo, Charlie, ...
    void addLibrary(const QStringList& lstNames)
    {
        // The fixture sorts nothing itself. The "sorted by name" order comes from the pane's
        // default library sort, which fillsEachKindOfContent checks.
        for (const QString& name : lstNames)
            m_fx->addLibraryLoop(name, m_fx->makeFile(name + QStringLiteral(".wav")));
    }
    // Creates, wires and shows a fresh pane. It must come after the fixture has its loops, because
    // the first content is read here.
    void build()
    {
        m_pane = std::make_unique<JContentView>();
        // Components are initialized before the panes are connected, so the connections reach
        // views that already exist.
        pane().initializeUIComponents();
        pane().connectResourcePane(m_resources.get());
        pane().connectWaveformPane(m_waveform.get());
        pane().resize(900, 600);
        pane().show();
        // Waits until the window is exposed, so later view geometry such as rowViewportPosition
        // and rendering work on a laid-out table.
        QVERIFY(QTest::qWaitForWindowExposed(&pane()));
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        m_undo = std::make_unique<QUndoStack>();
        m_toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        // The toolbar's undo-related actions are bound to this test's undo stack.
        m_toolbar->initializeUIComponents(m_undo.get());
        // Points the global toolbar pointer at this test's toolbar before any pane is built in the
        // test function.
        pToolBarMain = m_toolbar.get();
        m_resources = std::make_unique<FakeResourcePane>();
        m_waveform = std::make_unique<FakeWaveformPane>();
        // Strict mode: any prompt or file request without a queued answer fails the test, so a box
        // no test expects cannot pass silently.
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        (*m_prompter)->strict = true;
    }
    void cleanup()
    {
        // Uninstalls the cell-edit undo hook first, before the pane and undo stack it could refer
        // to are destroyed.
        celleditundo::install(nullptr);
        m_prompter.reset();
        // The pane goes before the toolbar and the undo stack, which it was connected to in
        // build() and by the ops installers.
        m_pane.reset();
        m_toolbar.reset();
        m_undo.reset();
        m_fx.reset();
    }

    void fillsEachKindOfContent()
    {
        addLibrary({QStringLiteral("Charlie"), QStringLiteral("Alpha"), QStringLiteral("Bravo")});
        // Slot 2 is added before slot 1. The list view is expected to order by slot number, giving
        // First, Second.
        m_fx->addListSlot(7, 2, QStringLiteral("Second"), m_fx->makeFile(QStringLiteral("s.wav")));
        m_fx->addListSlot(7, 1, QStringLiteral("First"), m_fx->makeFile(QStringLiteral("f.wav")));
        // A slot in another list (8), which must not appear when list 7 is shown.
        m_fx->addListSlot(8, 1, QStringLiteral("Other list"), m_fx->makeFile(QStringLiteral("o.wav")));
        // A device id with a quote: ids are bound, never spliced into the filter.
        const QString deviceId = QStringLiteral("/dev/pts/it's");
        // The internal slots are also added out of order, and one external slot follows. The bool
        // selects internal (true) or external memory.
        m_fx->addDeviceSlot(deviceId, QStringLiteral("Tarvo Kiro"), true, 2, QStringLiteral("Int2"));
        m_fx->addDeviceSlot(deviceId, QStringLiteral("Tarvo Kiro"), true, 1, QStringLiteral("Int1"));
        m_fx->addDeviceSlot(deviceId, QStringLiteral("Tarvo Kiro"), false, 1, QStringLiteral("Ext1"));
        build();
        JTableView* view = pane().firstView();

        QCOMPARE(view->getSetContentType(), E_CONTENT_LIBRARY);
        QCOMPARE(view->getSetCurrentText(), QStringLiteral("Library"));
        QCOMPARE(view->getSetTarvoId(), -1);
        QCOMPARE(names(view->model()), (QStringList {"Alpha", "Bravo", "Charlie"}));
        const QStringList libraryColumns {
            "Name", "Length", "Rating", "Description", "Artist", "Genre", "Tags"};
        QCOMPARE(visibleColumns(view), libraryColumns);
        // The Rating column is expected to have a fixed width of 70 pixels once the library is
        // filled.
        QCOMPARE(view->columnWidth(pane().firstModel()->fieldIndex(QStringLiteral("Rating"))), 70);
        QCOMPARE(pane().activeView(), view);

        FakeList list(7, QStringLiteral("Gig"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        QCOMPARE(view->getSetContentType(), E_CONTENT_LIST);
        QCOMPARE(view->getSetTarvoId(), 7);
        QCOMPARE(view->getSetCurrentText(), QStringLiteral("Gig"));
        QCOMPARE(names(view->model()), (QStringList {"First", "Second"}));
        // A list shows its slot-number column in front of the same columns the library shows.
        QCOMPARE(visibleColumns(view), QStringList {"Loop #"} + libraryColumns);

        FakeNode node(QStringLiteral("Tarvo Kiro"), deviceId, true);
        Q_EMIT m_resources->clickedMemoryInternal(&node);
        QCOMPARE(view->getSetContentType(), E_CONTENT_INTERNAL);
        QCOMPARE(view->getSetTarvoId(), -2);
        QCOMPARE(view->getSetDeviceName(), QStringLiteral("Tarvo Kiro"));
        QCOMPARE(view->getSetCurrentText(), QStringLiteral("Tarvo Kiro Internal"));
        QCOMPARE(names(view->model()), (QStringList {"Int1", "Int2"}));
        Q_EMIT m_resources->clickedMemoryExternal(&node);
        QCOMPARE(view->getSetContentType(), E_CONTENT_EXTERNAL);
        QCOMPARE(view->getSetCurrentText(), QStringLiteral("Tarvo Kiro External"));
        QCOMPARE(names(view->model()), QStringList {"Ext1"});
        // Showing device memory is expected to give the device-details action an icon.
        QCOMPARE(act(JToolbar::E_ACTION_DEVICE_DETAILS)->icon().isNull(), false);

        // A null entry changes nothing.
        Q_EMIT m_resources->clickedMemoryInternal(nullptr);
        // The view keeps the external memory it had before the null entry.
        QCOMPARE(view->getSetContentType(), E_CONTENT_EXTERNAL);

        Q_EMIT m_resources->librarySelected();
        QCOMPARE(names(view->model()), (QStringList {"Alpha", "Bravo", "Charlie"}));
    }

    void libraryShownAgainIsNotReRead()
    {
        addLibrary({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        build();
        // Row 2 (C) is selected, so the check below can tell whether the selection survived.
        select(pane().firstView(), {2});
        QSignalSpy resets(pane().firstModel(), &QAbstractItemModel::modelReset);
        Q_EMIT m_resources->librarySelected();
        // No reset means the library was not read again. The selection of C then stays without
        // being restored.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"C"});
    }

    void restoresSelection_data()
    {
        QTest::addColumn<int>("storedRow");
        QTest::addColumn<QList<bool>>("filled");
        QTest::addColumn<int>("expected");
        // Each row: the row stored in the list, which slots hold a loop, and the row expected to
        // be selected (-1 for none).
        QTest::newRow("stored slot filled") << 2 << QList<bool> {true, false, true} << 2;
        // The stored row 1 is an empty slot, so the selection falls back to row 0, the first
        // filled slot.
        QTest::newRow("stored slot empty, first filled") << 1 << QList<bool> {true, false, true} << 0;
        // Rows 2 and 0 are both empty. Nothing is selected, even though row 1 holds a loop.
        QTest::newRow("stored and first slot empty") << 2 << QList<bool> {false, true, false} << -1;
        // Row 9 does not exist in a one-slot list, so the first row is used.
        QTest::newRow("stored row beyond the list") << 9 << QList<bool> {true} << 0;
    }
    void restoresSelection()
    {
        QFETCH(int, storedRow);
        QFETCH(QList<bool>, filled);
        QFETCH(int, expected);
        for (int i = 0; i < filled.size(); ++i) {
            // Filled slots get names L0, L1, ... and files. Empty slots are added with only their
            // list and slot number.
            if (filled[i])
                m_fx->addListSlot(
                    3, i + 1, QStringLiteral("L%1").arg(i), m_fx->makeFile(QStringLiteral("%1.wav").arg(i)));
            else
                m_fx->addListSlot(3, i + 1);
        }
        build();
        FakeList list(3, QStringLiteral("Set"));
        // Stands for the row the list remembered from when it was last shown.
        list.m_iLastRow = storedRow;
        QSignalSpy details(&pane(), &JContentView::loopDetails);
        Q_EMIT m_resources->tarvoListSelected(&list);
        QCOMPARE(pane().currentRow(), expected);
        const QList<QModelIndex> rows = pane().firstView()->selectedRowsSorted();
        QCOMPARE(rows.isEmpty() ? -1 : rows.first().row(), expected);
        // The details signal fires exactly once, whether or not a row was selected.
        QCOMPARE(details.size(), 1);
        // With nothing selected, the published details carry no loop.
        QCOMPARE(pane().loopDetailsData().listLoops.size(), expected < 0 ? 0 : 1);
    }

    void libraryRemembersItsRowInSingleViewOnly()
    {
        addLibrary({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        m_fx->addListSlot(1, 1, QStringLiteral("X"), m_fx->makeFile(QStringLiteral("x.wav")));
        build();
        // A freshly built library selects its first row.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"A"});
        select(pane().firstView(), {1});
        FakeList list(1, QStringLiteral("One"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        Q_EMIT m_resources->librarySelected();
        // Coming back from a list restores the library row selected before (B), not the first row.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"B"});

        pane().onClickedSplitView(JContentView::E_SPLIT_VIEW);
        QVERIFY(pane().secondView()->isVisible());
        QCOMPARE(pane().secondView()->getSetContentType(), E_CONTENT_LIBRARY);
        // The second view also shows the library, but it does not take over the first view's
        // remembered row.
        QVERIFY(pane().secondView()->selectedRowsSorted().isEmpty());
    }

    // Select All on more rows than are read at once: the rows still to come are selected too, a
    // Ctrl-click takes one row out of all of them, a plain click ends it, a refresh keeps it, and a
    // list's empty slots never count.
    void selectAllCoversRowsNotYetRead()
    {
        const QString file = m_fx->makeFile(QStringLiteral("shared.wav"));
        const int total = 700;
        for (int i = 0; i < total; ++i)
            m_fx->addLibraryLoop(QStringLiteral("Loop %1").arg(i, 4, 10, QLatin1Char('0')), file);
        build();
        JTableView* pView = pane().firstView();
        auto* pModel = qobject_cast<JSqlTableModel*>(pView->model());
        QVERIFY(pModel->rowCount() < total);

        pView->selectAll();
        // -1 because more than one row is selected.
        QCOMPARE(pView->singleSelectedRow(), -1);
        QVERIFY(pModel->rowCount() < total); // nothing more read only to select it
        pane().refreshViews();
        QVERIFY(pView->selectsAllRows());
        // selectedRowsSorted is expected to report all 700 rows, although fewer have been read
        // into the model.
        QCOMPARE(pView->selectedRowsSorted().size(), total);

        // Ctrl-click on the first row: every other row stays selected.
        pView->selectAll();
        // Re-reads the model and selects all again, so the Ctrl-click below acts on a Select All
        // made on a freshly read model.
        pModel->select();
        pView->selectAll();
        const QPoint first(pView->columnViewportPosition(pView->horizontalHeader()->logicalIndexAt(5)) + 5,
            pView->rowViewportPosition(0) + 3);
        QCOMPARE(pView->rowAt(first.y()), 0);
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        QList<QModelIndex> rows = pView->selectedRowsSorted();
        // Only row 0 leaves the selection. Rows 1 to 699, read or not, stay selected.
        QCOMPARE(rows.size(), total - 1);
        QCOMPARE(rows.first().row(), 1);
        QCOMPARE(rows.last().row(), total - 1);

        // A plain click: one row, and rows read later stay unselected.
        pane().refreshViews();
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, first);
        // Reads the remaining rows after the click. The check below then covers rows read later,
        // which must not be selected.
        pModel->fetchUpTo(total);
        QCOMPARE(pView->singleSelectedRow(), 0);
        QCOMPARE(pView->selectedRowsSorted().size(), 1);

        // Another content: Select All of the library says nothing about the list's rows.
        pView->selectAll();
        m_fx->addListSlot(4, 1, QStringLiteral("Only"), file);
        // Slots 2 and 3 are empty. Select All on the list must pass over them.
        m_fx->addListSlot(4, 2);
        m_fx->addListSlot(4, 3);
        FakeList list(4, QStringLiteral("Sparse"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        QVERIFY(!pView->selectsAllRows());
        pView->selectAll();
        QCOMPARE(selectedNames(pView), QStringList {"Only"});
        // Only one selectable row exists, so a single selected row (0) is reported rather than -1.
        QCOMPARE(pView->singleSelectedRow(), 0);
    }

    void selectionPublishesLoopDetails()
    {
        addLibrary({QStringLiteral("A"), QStringLiteral("B")});
        m_fx->addDeviceSlot(
            QStringLiteral("/dev/pts/4"), QStringLiteral("Kiro ZR"), false, 1, QStringLiteral("OnPedal"));
        build();
        QSignalSpy details(&pane(), &JContentView::loopDetails);
        // One row selected: one details signal, carrying the library flag false and one loop.
        select(pane().firstView(), {1});
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.last().at(1).toBool(), false);
        QCOMPARE(pane().loopDetailsData().listLoops.size(), 1);
        const stLoop loop = pane().loopDetailsData().listLoops.first();
        QCOMPARE(loop.strName, QStringLiteral("B"));
        QVERIFY(loop.bInLibrary);
        QCOMPARE(loop.fLength, 4250.0F);
        // With two rows selected, the published details carry no loop.
        select(pane().firstView(), {0, 1});
        QVERIFY(pane().loopDetailsData().listLoops.isEmpty());
        QCOMPARE(details.last().at(1).toBool(), false);

        FakeNode node(QStringLiteral("Kiro ZR"), QStringLiteral("/dev/pts/4"), true);
        Q_EMIT m_resources->clickedMemoryExternal(&node);
        // The second signal argument turns true once device memory is shown.
        QCOMPARE(details.last().at(1).toBool(), true);
        QCOMPARE(pane().loopDetailsData().strDeviceName, QStringLiteral("Kiro ZR"));
        QVERIFY(!pane().loopDetailsData().bInternal);
        QCOMPARE(pane().loopDetailsData().listLoops.first().strName, QStringLiteral("OnPedal"));

        // A write puts another loop under the selected row: the refresh publishes it. A refresh
        // that finds the same loop there publishes nothing (a playing loop keeps playing).
        const int published = static_cast<int>(details.size());
        pane().refreshViews();
        // A refresh that finds the same loop under the selection publishes nothing.
        QCOMPARE(details.size(), published);
        QSqlQuery pasted(dbm->database());
        // Changes the name and guidpatch of the device loop behind the pane's back, standing for a
        // write such as a paste.
        QVERIFY(pasted.exec(
            QStringLiteral("UPDATE loops SET Name='Pasted', guidpatch='pasted-guid' WHERE Name='OnPedal'")));
        pane().refreshViews();
        // This refresh finds another loop under the selected row and publishes it once.
        QCOMPARE(details.size(), published + 1);
        QCOMPARE(pane().loopDetailsData().listLoops.first().strName, QStringLiteral("Pasted"));
    }

    void searchWithWildcardsAndQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // "a_c" matches a-b-c in abc and a-Y-c in xaYc, so the underscore stands for one
        // character. The match is also found in the middle of a name.
        QTest::newRow("underscore is any character") << "a_c" << QStringList {"abc", "xaYc"};
        QTest::newRow("percent is any run") << "b%d" << QStringList {"bold"};
        QTest::newRow("quote is a plain character") << "O'Br" << QStringList {"Irish"};
        QTest::newRow("double quote and parenthesis") << "\")" << QStringList {};
        // "Rock" is in no name, yet it finds every loop, so the search covers columns besides
        // Name. The result stays in name order.
        QTest::newRow("matches other columns") << "Rock" << QStringList {"abc", "bold", "Irish", "xaYc"};
    }
    void searchWithWildcardsAndQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        addLibrary({QStringLiteral("abc"), QStringLiteral("xaYc"), QStringLiteral("bold")});
        const int irish
            = m_fx->addLibraryLoop(QStringLiteral("Irish"), m_fx->makeFile(QStringLiteral("i.wav")));
        // Puts a single quote into the Artist column through a bound statement, so the quote
        // search has something to find.
        dbm->exec(JSqlStatement(
            QStringLiteral("UPDATE loops SET Artist=? WHERE id=?"), {QStringLiteral("O'Brien"), irish}));
        build();
        // Sets the field text as well as emitting the edit signal, because the signal alone does
        // not change what the field shows.
        m_toolbar->searchField()->setText(text);
        Q_EMIT m_toolbar->searchTextEdited(text);
        QCOMPARE(names(pane().firstModel()), found);
        // Each pattern, quotes included, must leave the model without an SQL error.
        QVERIFY(!pane().firstModel()->lastError().isValid());
    }

    // An empty table says why: the library how to fill it, a search that nothing matched.
    void emptyTableSaysWhy()
    {
        build();
        JTableView* view = pane().firstView();
        QCOMPARE(pane().firstModel()->rowCount(), 0);
        // With no loops and no search, the hint explains how to fill the library.
        QCOMPARE(view->emptyText(), JContentFiller::libraryHint());
        Q_EMIT m_toolbar->searchTextEdited(QStringLiteral("zzz"));
        QCOMPARE(view->emptyText(), QStringLiteral("No loop matches “zzz”."));
        // Clearing the search brings the library hint back.
        Q_EMIT m_toolbar->searchTextEdited(QString());
        QCOMPARE(view->emptyText(), JContentFiller::libraryHint());
        // Drawn into the table, not only kept.
        QImage shot(view->viewport()->size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        // Renders the viewport into a white image. Any pixel that is neither white nor the
        // palette's Base colour shows that something, the hint text, was painted.
        view->viewport()->render(&shot);
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y)
            for (int x = 0; x < shot.width() && !drawn; ++x)
                drawn = shot.pixelColor(x, y) != QColor(Qt::white)
                    && shot.pixelColor(x, y) != view->palette().color(QPalette::Base);
        QVERIFY(drawn);
    }

    void clearingSearchShowsAllAndKeepsSelectedLoop()
    {
        addLibrary({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
            QStringLiteral("Delta")});
        build();
        // "lt" matches only Delta, which becomes row 0 of the filtered model.
        Q_EMIT m_toolbar->searchTextEdited(QStringLiteral("lt"));
        QCOMPARE(names(pane().firstModel()), QStringList {"Delta"});
        select(pane().firstView(), {0});
        Q_EMIT m_toolbar->searchTextEdited(QString());
        // Clearing the search re-reads all four rows. Delta is now row 3.
        QCOMPARE(names(pane().firstModel()).size(), 4);
        // The same loop, not the same row number.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Delta"});
        // Filling another content puts the field's prompt back.
        FakeList list(2, QStringLiteral("L"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        // Showing another content is expected to clear the search field's text.
        QVERIFY(m_toolbar->searchField()->text().isEmpty());
    }

    void refreshKeepsSelectionAndDropsEmptiedSlots()
    {
        const int first
            = m_fx->addListSlot(4, 1, QStringLiteral("One"), m_fx->makeFile(QStringLiteral("1.wav")));
        m_fx->addListSlot(4, 2, QStringLiteral("Two"), m_fx->makeFile(QStringLiteral("2.wav")));
        m_fx->addListSlot(4, 3, QStringLiteral("Three"), m_fx->makeFile(QStringLiteral("3.wav")));
        build();
        FakeList list(4, QStringLiteral("L"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        // Rows 0 (One) and 2 (Three) are selected before the database changes under them.
        select(pane().firstView(), {0, 2});
        dbm->exec(
            JSqlStatement(QStringLiteral("UPDATE loops SET isvalid='false', Name=NULL WHERE id=?"), {first}));
        // Renames the other selected loop, so the selection must follow the loop rather than its
        // name.
        dbm->exec(JSqlStatement(QStringLiteral("UPDATE loops SET Name='Drei' WHERE Name='Three'")));
        pane().refreshViews();
        // The emptied slot leaves the selection, and the renamed loop stays selected under its new
        // name.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Drei"});
    }

    void cellEditRefreshesAndKeepsSelection()
    {
        addLibrary({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
        build();
        select(pane().firstView(), {0});
        JSqlTableModel* model = pane().firstModel();
        // Renaming Alpha to Zulu moves it after Bravo. The selection must follow it to row 1.
        QVERIFY(model->setData(
            model->index(0, model->fieldIndex(QStringLiteral("Name"))), QStringLiteral("Zulu")));
        QCOMPARE(names(model), (QStringList {"Bravo", "Zulu"}));
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Zulu"});

        // Re-reading after an edit shows every row again, and the search field says so.
        m_toolbar->searchField()->setText(QStringLiteral("Bra"));
        Q_EMIT m_toolbar->searchTextEdited(QStringLiteral("Bra"));
        QCOMPARE(names(model), QStringList {"Bravo"});
        // An edit made while the search shows only Bravo re-reads the table unfiltered.
        QVERIFY(model->setData(
            model->index(0, model->fieldIndex(QStringLiteral("Artist"))), QStringLiteral("Me")));
        QCOMPARE(names(model), (QStringList {"Bravo", "Zulu"}));
        // The field is emptied so it does not claim a filter that no longer applies.
        QVERIFY(m_toolbar->searchField()->text().isEmpty());
    }

    void previousAndNextWrap()
    {
        // Alpha, Bravo (file missing: skipped), Charlie.
        m_fx->addLibraryLoop(QStringLiteral("Alpha"), m_fx->makeFile(QStringLiteral("a.wav")));
        // Bravo's path points to a missing file, so previous and next must pass over it.
        m_fx->addLibraryLoop(QStringLiteral("Bravo"), m_fx->missingPath(QStringLiteral("b.wav")));
        m_fx->addLibraryLoop(QStringLiteral("Charlie"), m_fx->makeFile(QStringLiteral("c.wav")));
        build();
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Alpha"});
        Q_EMIT m_waveform->forwardClicked();
        // Forward from Alpha skips Bravo and lands on Charlie.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Charlie"});
        Q_EMIT m_waveform->forwardClicked();
        // Forward from the last playable loop wraps to the first.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Alpha"});
        Q_EMIT m_waveform->backwardClicked();
        // Backward from the first wraps to the last.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Charlie"});
        QCOMPARE(pane().loopDetailsData().listLoops.first().strName, QStringLiteral("Charlie"));
        // Space in the table plays or pauses it in the waveform pane; the selection stays.
        QTest::keyClick(pane().firstView(), Qt::Key_Space);
        // The fake waveform pane counts play/pause requests. Exactly one arrives for one key
        // press.
        QCOMPARE(m_waveform->iPlayPauses, 1);
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Charlie"});

        // Lists skip empty slots; a single loop stays where it is.
        m_fx->addListSlot(9, 1);
        m_fx->addListSlot(9, 2, QStringLiteral("Only"), m_fx->makeFile(QStringLiteral("o.wav")));
        m_fx->addListSlot(9, 3);
        FakeList list(9, QStringLiteral("L"));
        // Row 1 is the only filled slot, and it is the row remembered for the list.
        list.m_iLastRow = 1;
        Q_EMIT m_resources->tarvoListSelected(&list);
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Only"});
        QSignalSpy details(&pane(), &JContentView::loopDetails);
        Q_EMIT m_waveform->forwardClicked();
        Q_EMIT m_waveform->backwardClicked();
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Only"});
        // With only one playable loop, neither direction moves the selection or publishes details.
        QCOMPARE(details.size(), 0);
    }

    void missingFileBoxAnswers_data()
    {
        QTest::addColumn<bool>("inList");
        // The index of the button pressed in the box (Locate, Delete, Cancel). -1 stands for a box
        // closed without a button.
        QTest::addColumn<int>("button");
        QTest::newRow("library, locate") << false << 0;
        QTest::newRow("library, delete") << false << 1;
        QTest::newRow("library, cancel") << false << 2;
        QTest::newRow("list, locate") << true << 0;
        QTest::newRow("list, delete") << true << 1;
        QTest::newRow("closed without answer") << true << -1;
    }
    void missingFileBoxAnswers()
    {
        QFETCH(bool, inList);
        QFETCH(int, button);
        const QString lost = m_fx->missingPath(QStringLiteral("lost.wav"));
        // The loop is either slot 4 of list 5 or a library loop. Both have a missing file.
        const int id = inList ? m_fx->addListSlot(5, 4, QStringLiteral("Lost"), lost)
                              : m_fx->addLibraryLoop(QStringLiteral("Lost"), lost);
        build();
        FakeList list(5, QStringLiteral("L"));
        if (inList)
            Q_EMIT m_resources->tarvoListSelected(&list);
        JSqlTableModel* model = pane().firstModel();
        const int row = model->rowOfId(id);
        // A valid foreground role marks the row whose file is missing.
        QVERIFY(model->data(model->index(row, 1), Qt::ForegroundRole).isValid());

        // A second strict prompter, scoped to this check, holds this case's scripted answers. Its
        // records are read below.
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // The first field is the button to press, taken from the data row.
        prompter->promptAnswers.enqueue(JPrompter::stPromptAnswer {button, -1});
        const QString found = m_fx->makeFile(QStringLiteral("Found take.final.wav"));
        // Answers the Locate file request. Only the Locate case uses it.
        prompter->fileAnswers.enqueue({found});
        QSignalSpy located(&pane(), &JContentView::fileLocated);
        // Installs delete handling on the pane with no toolbar, so the Delete answer can act and
        // push onto the undo stack.
        deleteops::install(&pane(), nullptr, m_undo.get());
        // A left press on the row with the missing file is what opens the box.
        pane().onTableViewMousePressed(Qt::LeftButton, pane().firstView(), row);

        QCOMPARE(prompter->prompts.size(), 1);
        QCOMPARE(prompter->prompts[0].strTitle, QStringLiteral("File not found."));
        QCOMPARE(prompter->prompts[0].strText,
            QStringLiteral(
                "The file <b>%1 </b>could not be found. Would you like to locate the file or delete "
                "it from the library?")
                .arg(lost));
        QCOMPARE(prompter->prompts[0].lstButtons, (QStringList {"Locate", "Delete", "Cancel"}));
        if (button == 0) {
            QCOMPARE(prompter->fileRequests.size(), 1);
            QCOMPARE(prompter->fileRequests[0].strCaption, QStringLiteral("Locate File"));
            QCOMPARE(prompter->fileRequests[0].strFilter, QStringLiteral("*.wav *.aif *.aiff *.ogg"));
            // The new name is the file name without its last extension only, so "Found
            // take.final.wav" gives "Found take.final".
            QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Found take.final"));
            QCOMPARE(m_fx->value(id, QStringLiteral("Description")).toString(),
                QStringLiteral("Imported from ") + found);
            QCOMPARE(m_fx->value(id, QStringLiteral("filepath")).toString(), found);
            QCOMPARE(located.size(), 1);
            const int newRow = model->rowOfId(id);
            // After locating, the row is no longer marked missing and can be selected again.
            QVERIFY(!model->data(model->index(newRow, 1), Qt::ForegroundRole).isValid());
            QVERIFY(model->flags(model->index(newRow, 1)).testFlag(Qt::ItemIsSelectable));
        } else if (button == 1 && !inList) {
            // In the library, Delete removes the loop's database row and the table row.
            QCOMPARE(m_fx->count(QStringLiteral("id=%1").arg(id)), 0);
            QCOMPARE(model->rowCount(), 0);
        } else if (button == 1 && inList) {
            // In a list, Delete keeps the slot's record, marked invalid with its slot number and
            // list id, and clears name and path.
            QCOMPARE(m_fx->value(id, QStringLiteral("isvalid")).toString(), QStringLiteral("false"));
            QCOMPARE(m_fx->value(id, QStringLiteral("Loop #")).toInt(), 4);
            QCOMPARE(m_fx->value(id, QStringLiteral("tarvolistid")).toInt(), 5);
            QVERIFY(m_fx->value(id, QStringLiteral("Name")).isNull());
            QVERIFY(m_fx->value(id, QStringLiteral("filepath")).isNull());
        } else {
            // Cancel and a box closed without an answer both leave the loop as it was.
            QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Lost"));
            QCOMPARE(m_fx->value(id, QStringLiteral("filepath")).toString(), lost);
        }
        // A deleted row comes back with its id, name and path, so the file can still be located.
        QCOMPARE(m_undo->count(), button == 1 ? 1 : 0);
        if (button == 1) {
            m_undo->undo();
            QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Lost"));
            QCOMPARE(m_fx->value(id, QStringLiteral("filepath")).toString(), lost);
        }
    }

    // Files dropped on the library reach the pane after the drop has returned (no box opens
    // inside the drag); the toolbar's Add To Library and Undo act on the same rows.
    void fileDropsAndAddToLibraryReachThePane()
    {
        build();
        // Installs the content operations so the toolbar's Add To Library action and the undo
        // stack act on this pane.
        contentops::install(&pane(), m_toolbar.get(), m_undo.get());
        auto wav = [this](const QString& strName) {
            // A canonical 16-bit 44100 Hz mono WAV of 4410 frames (0.1 s).
            const QString path = m_fx->makeFile(strName);
            QFile file(path);
            // Data bytes: 4410 frames of one 16-bit channel, two bytes each.
            const quint32 data = 4410 * 2;
            QByteArray bytes("RIFF");
            // Appends a 32-bit value least significant byte first. le16 below does the same for 16
            // bits.
            auto le32 = [&bytes](quint32 v) {
                for (int i = 0; i < 4; ++i)
                    bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
            };
            auto le16 = [&bytes](quint16 v) {
                bytes.append(static_cast<char>(v & 0xff));
                bytes.append(static_cast<char>(v >> 8));
            };
            le32(36 + data);
            bytes.append("WAVEfmt ");
            le32(16);
            le16(1);
            le16(1);
            le32(44100);
            le32(88200);
            le16(2);
            le16(16);
            bytes.append("data");
            le32(data);
            bytes.append(QByteArray(static_cast<int>(data), '\0'));
            // The file is only written if it opens. A failure leaves an empty file for the import
            // to meet.
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            return path;
        };
        const QString dropped = wav(QStringLiteral("dropped.wav"));
        const QString chosen = wav(QStringLiteral("chosen.wav"));
        JTableView* view = pane().firstView();
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(dropped)});
        const QPoint at(5, 5);
        // A drag-enter goes first, so the view has accepted the drag before the drop event
        // arrives.
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        // Right after the drop returns, nothing has been imported yet. QTRY_COMPARE then waits for
        // the queued import.
        QCOMPARE(m_fx->count(), 0);
        QTRY_COMPARE(names(view->model()), QStringList {"dropped"});

        (*m_prompter)->fileAnswers.enqueue({chosen});
        act(JToolbar::E_ACTION_ADD_TO_LIBRARY)->trigger();
        QCOMPARE(names(view->model()), (QStringList {"chosen", "dropped"}));
        // Two undo steps: one for the dropped file and one for the chosen file.
        QCOMPARE(m_undo->count(), 2);
        m_undo->undo();
        // Undo removes only the most recent addition, the chosen loop.
        QCOMPARE(names(view->model()), QStringList {"dropped"});
        m_undo->redo();
        QCOMPARE(names(view->model()), (QStringList {"chosen", "dropped"}));
    }

    void clickReachesPaneAfterTheView()
    {
        addLibrary({QStringLiteral("Here"), QStringLiteral("There")});
        build();
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        JTableView* view = pane().firstView();
        // A point 5 px inside the Name cell of row 1, so the click lands on There.
        const QPoint onSecondRow(
            view->columnViewportPosition(pane().firstModel()->fieldIndex(QStringLiteral("Name"))) + 5,
            view->rowViewportPosition(1) + 5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onSecondRow);
        // The press is handled by a queued call, once the view has selected the row.
        QTRY_COMPARE(pane().currentRow(), 1);
        QCOMPARE(selectedNames(view), QStringList {"There"});
        QCOMPARE(pane().loopDetailsData().listLoops.first().strName, QStringLiteral("There"));
        // A row with an existing file must open no box. The strict prompter would also fail on
        // one.
        QVERIFY(prompter->prompts.isEmpty());
    }

    void toolbarStateRules_data()
    {
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("split");
        // Content types are numbered as checked by the activeView comparison below: 1 library, 2
        // list, 3 internal memory, 4 external memory.
        QTest::addColumn<int>("clipboard"); // -1 empty, else the content type the rows came from
        // visible: new list, duplicate list, add to library, export, synchronize, device details
        QTest::addColumn<QString>("visible");
        // enabled: delete, copy, cut, export, paste, convert
        QTest::addColumn<QString>("enabled");
        QTest::newRow("library, nothing selected") << 1 << false << false << -1 << "001100"
                                                   << "000000";
        // For example "111101" means delete, copy, cut, export and convert are enabled and paste
        // is not, with an empty clipboard.
        QTest::newRow("library, selection") << 1 << true << false << -1 << "001100"
                                            << "111101";
        QTest::newRow("library, library rows on clipboard") << 1 << true << false << 1 << "001100"
                                                            << "111101";
        // Rows copied from device memory (3) make paste available in the library, turning the
        // fifth bit on.
        QTest::newRow("library, pedal rows on clipboard") << 1 << true << false << 3 << "001100"
                                                          << "111111";
        QTest::newRow("list, selection") << 2 << true << false << 1 << "110000"
                                         << "111011";
        // In split view the list loses every visible bit, including new list and duplicate list.
        // Export is disabled.
        QTest::newRow("list in split view") << 2 << true << true << -1 << "000000"
                                            << "111001";
        QTest::newRow("internal memory") << 3 << true << false << -1 << "000011"
                                         << "110001";
        // With nothing selected in external memory, only paste is enabled, because rows from a
        // list are on the clipboard.
        QTest::newRow("external memory, nothing selected") << 4 << false << false << 2 << "000011"
                                                           << "000010";
    }
    void toolbarStateRules()
    {
        QFETCH(int, content);
        QFETCH(bool, selection);
        QFETCH(bool, split);
        QFETCH(int, clipboard);
        QFETCH(QString, visible);
        QFETCH(QString, enabled);
        addLibrary({QStringLiteral("A"), QStringLiteral("B")});
        m_fx->addListSlot(6, 1, QStringLiteral("L1"), m_fx->makeFile(QStringLiteral("l.wav")));
        // The device slot is internal only for the internal-memory case, so the content shown has
        // a row 0 to select.
        m_fx->addDeviceSlot(
            QStringLiteral("/dev/pts/1"), QStringLiteral("Kiro"), content == 3, 1, QStringLiteral("D"));
        build();
        FakeList list(6, QStringLiteral("Six"));
        FakeNode node(QStringLiteral("Kiro"), QStringLiteral("/dev/pts/1"), true);
        if (content == 2)
            Q_EMIT m_resources->tarvoListSelected(&list);
        else if (content == 3)
            Q_EMIT m_resources->clickedMemoryInternal(&node);
        else if (content == 4)
            Q_EMIT m_resources->clickedMemoryExternal(&node);
        if (split) {
            // The list is added to the selectors before split view is turned on.
            Q_EMIT m_resources->tarvoListCreated(&list);
            pane().onClickedSplitView(JContentView::E_SPLIT_VIEW);
        }
        QCOMPARE(int(pane().activeView()->getSetContentType()), content);
        // The one clipboard outlives the panes: each row starts from its own.
        JLoopClipboard::instance()->clear();
        if (clipboard >= 0)
            pane().setClipboard({QSqlRecord()}, static_cast<E_CONTENTTYPE>(clipboard));
        select(pane().activeView(), selection ? QList<int> {0} : QList<int> {});
        // A right-click on the first row: it becomes the row to paste at, the selection stays.
        pane().onTableViewMousePressed(Qt::RightButton, pane().activeView(), 0);
        // The edit menu is about to be shown, which gives the pane a moment to bring action states
        // up to date before they are read.
        Q_EMIT m_toolbar->editMenuAboutToShow();

        // Turns the action states into a string of '0'/'1' in the order listed in the data
        // columns, so a mismatch shows which action differs.
        auto bits = [](std::initializer_list<bool> values) {
            QString s;
            for (bool b : values)
                s += b ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        QCOMPARE(
            bits({act(JToolbar::E_ACTION_NEW_LIST)->isVisible(),
                act(JToolbar::E_ACTION_DUPLICATE_LIST)->isVisible(),
                act(JToolbar::E_ACTION_ADD_TO_LIBRARY)->isVisible(),
                act(JToolbar::E_ACTION_EXPORT)->isVisible(), act(JToolbar::E_ACTION_SYNCHRONIZE)->isVisible(),
                act(JToolbar::E_ACTION_DEVICE_DETAILS)->isVisible()}),
            visible);
        QCOMPARE(
            bits({act(JToolbar::E_ACTION_DELETE)->isEnabled(), act(JToolbar::E_ACTION_COPY)->isEnabled(),
                act(JToolbar::E_ACTION_CUT)->isEnabled(), act(JToolbar::E_ACTION_EXPORT)->isEnabled(),
                act(JToolbar::E_ACTION_PASTE)->isEnabled(), act(JToolbar::E_ACTION_CONVERT)->isEnabled()}),
            enabled);
    }

    void splitViewAndSelectors()
    {
        addLibrary({QStringLiteral("Lib")});
        m_fx->addListSlot(11, 1, QStringLiteral("InList"), m_fx->makeFile(QStringLiteral("l.wav")));
        m_fx->addDeviceSlot(
            QStringLiteral("/dev/pts/2"), QStringLiteral("Kiro ZR"), true, 1, QStringLiteral("Int"));
        m_fx->addDeviceSlot(
            QStringLiteral("/dev/pts/2"), QStringLiteral("Kiro ZR"), false, 1, QStringLiteral("Ext"));
        build();
        FakeList list(11, QStringLiteral("Setlist"));
        FakeNode node(QStringLiteral("Kiro ZR"), QStringLiteral("/dev/pts/2"), true);
        // The list and the device node are added through the same signals the resource pane emits
        // at run time.
        Q_EMIT m_resources->tarvoListCreated(&list);
        Q_EMIT m_resources->deviceNodeAdded(&node);
        QComboBox* first = pane().firstSelector();
        QComboBox* second = pane().secondSelector();
        // Both selectors are expected to hold the same entries in this order: library, lists, then
        // each memory of the device.
        const QStringList entries {"Library", "Setlist", "Kiro ZR Internal", "Kiro ZR External"};
        for (QComboBox* selector : {first, second}) {
            QStringList texts;
            for (int i = 0; i < selector->count(); ++i)
                texts << selector->itemText(i);
            QCOMPARE(texts, entries);
        }
        list.m_strName = QStringLiteral("Renamed");
        Q_EMIT m_resources->tarvoListRenamed(&list);
        // A renamed list updates its entry in place at index 1.
        QCOMPARE(second->itemText(1), QStringLiteral("Renamed"));

        // Split view from a pedal's external memory: the first selector names it, the second shows the
        // library.
        Q_EMIT m_resources->clickedMemoryExternal(&node);
        QSignalSpy reset(&pane(), &JContentView::resourcePaneReset);
        QAction* splitAction = act(JToolbar::E_ACTION_SPLIT_VIEW);
        // Split view is turned on through the toolbar's action signal, the way a click on the
        // action would do it.
        Q_EMIT m_toolbar->actionTriggered(splitAction);
        QCOMPARE(pane().viewMode(), int(JContentView::E_SPLIT_VIEW));
        QVERIFY(splitAction->isChecked());
        QCOMPARE(reset.size(), 1);
        QCOMPARE(reset[0][0].toBool(), false);
        QCOMPARE(first->currentText(), QStringLiteral("Kiro ZR External"));
        QCOMPARE(names(pane().firstModel()), QStringList {"Ext"});
        QCOMPARE(second->currentText(), QStringLiteral("Library"));
        QCOMPARE(names(pane().secondModel()), QStringList {"Lib"});
        QVERIFY(pane().secondDock()->isVisible());
        // The first view stays active after the split.
        QCOMPARE(pane().activeView(), pane().firstView());

        // A selector fills its own view.
        second->setCurrentIndex(2);
        QCOMPARE(pane().secondView()->getSetContentType(), E_CONTENT_INTERNAL);
        QCOMPARE(names(pane().secondModel()), QStringList {"Int"});
        second->setCurrentIndex(1);
        QCOMPARE(names(pane().secondModel()), QStringList {"InList"});
        // Leaves the second view on device memory, so the removal below has to move it.
        second->setCurrentIndex(2);

        // The pedal goes away: both views move to what their selectors now name.
        Q_EMIT m_resources->deviceRemoved(&node);
        // Only Library and the list remain once the device is removed.
        QCOMPARE(second->count(), 2);
        // Both views were on device memory and now show the list, the entry their selectors fall
        // to.
        QCOMPARE(pane().secondView()->getSetContentType(), E_CONTENT_LIST);
        QCOMPARE(pane().firstView()->getSetContentType(), E_CONTENT_LIST);

        // A deleted list leaves the selectors, and no view keeps showing it.
        Q_EMIT m_resources->tarvoListDeleted(&list);
        // With the list gone, only Library remains, and both views show it.
        QCOMPARE(first->count(), 1);
        QCOMPARE(pane().firstView()->getSetContentType(), E_CONTENT_LIBRARY);
        QCOMPARE(pane().secondView()->getSetContentType(), E_CONTENT_LIBRARY);

        Q_EMIT m_toolbar->actionTriggered(act(JToolbar::E_ACTION_SINGLE_VIEW));
        QCOMPARE(pane().viewMode(), int(JContentView::E_SINGLE_VIEW));
        QVERIFY(!pane().secondDock()->isVisible());
        QVERIFY(!splitAction->isChecked());
        QCOMPARE(reset.last()[0].toBool(), true);
    }

    // Names sort as read, whatever their case; the library's sort is kept while another content
    // is shown and at the next start.
    void resortKeepsSelectedLoopAndStoresSort()
    {
        addLibrary({QStringLiteral("Alpha"), QStringLiteral("bravo"), QStringLiteral("Charlie")});
        m_fx->addListSlot(12, 1, QStringLiteral("X"), m_fx->makeFile(QStringLiteral("x.wav")));
        build();
        select(pane().firstView(), {0});
        QHeaderView* header = pane().firstView()->horizontalHeader();
        const int nameColumn = pane().firstModel()->fieldIndex(QStringLiteral("Name"));
        // A section press followed by a sort-indicator change reproduces a header click.
        Q_EMIT header->sectionPressed(nameColumn);
        header->setSortIndicator(nameColumn, Qt::DescendingOrder);
        // Descending order ignores case: bravo sorts between Charlie and Alpha.
        QCOMPARE(names(pane().firstModel()), (QStringList {"Charlie", "bravo", "Alpha"}));
        // The selected loop stays selected after the re-sort, now at row 2.
        QCOMPARE(selectedNames(pane().firstView()), QStringList {"Alpha"});
        QCOMPARE(pane().loopDetailsData().listLoops.first().strName, QStringLiteral("Alpha"));

        // The library's sort is kept while another content is shown.
        FakeList list(12, QStringLiteral("L"));
        Q_EMIT m_resources->tarvoListSelected(&list);
        Q_EMIT m_resources->librarySelected();
        QCOMPARE(names(pane().firstModel()), (QStringList {"Charlie", "bravo", "Alpha"}));

        // Destroys the pane and builds a new one. The sort must come back from what the pane
        // stored, not from the old objects.
        m_pane.reset();
        build();
        // The new pane starts with the stored descending sort.
        QCOMPARE(names(pane().firstModel()), (QStringList {"Charlie", "bravo", "Alpha"}));
        QCOMPARE(pane().firstView()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // Ascending again, for the next test's start.
        header = pane().firstView()->horizontalHeader();
        Q_EMIT header->sectionPressed(nameColumn);
        // The sort is stored beyond this pane, so it is set back to ascending. Otherwise the next
        // test's library order would change.
        header->setSortIndicator(nameColumn, Qt::AscendingOrder);
        QCOMPARE(names(pane().firstModel()), (QStringList {"Alpha", "bravo", "Charlie"}));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestContentView)
#include "tst_contentview.moc"
