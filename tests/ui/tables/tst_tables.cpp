/*
 * Tests for the loop tables: the SQL model's per-row flags, colour and file rechecks, star ratings
 * from clicks and from the bundled pictures, cell edits through a single handler with undo,
 * keyboard behaviour and editors, drop rules, the column menu, and the mark on loops that click at
 * their join. The Table helper pairs a JTableView with a JSqlTableModel over the loops table,
 * using a filter and a content type. recordDrag registers a drag payload and encodes its id into
 * MIME data, and enterAccepted and dropAt send synthetic drag events to a view's viewport. Each
 * test gets a fresh LoopFixture, and cleanup removes any cell-edit handler a test installed.
 */
#include "library/jdatabasemanager.h"
#include "support/audiofixture.h"
#include "support/loopfixture.h"
#include "support/testenv.h"
#include "ui/tables/jcelledit.h"
#include "ui/tables/jdragpayload.h"
#include "ui/tables/jloopdelegate.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jstarrating.h"
#include "ui/tables/jtablecolumns.h"
#include "ui/tables/jtableview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <numbers>

namespace {
// A view and its model on the loops table with the given filter, columns set as the pane sets them.
struct Table {
    // The view is declared before the model, so it is already constructed when its address is
    // passed to the model, and it is destroyed after the model.
    JTableView view;
    JSqlTableModel model;
    explicit Table(const QString& strFilter, E_CONTENTTYPE eType)
        : model(nullptr, dbm, &view)
    {
        model.setTable(QStringLiteral("loops"));
        // With OnFieldChange, every setData writes to the database at once, and the edit tests
        // read the stored value right after.
        model.setEditStrategy(QSqlTableModel::OnFieldChange);
        model.setFilter(JSqlStatement(strFilter));
        // Sorting by id keeps row order stable, so rows come back in insertion order.
        model.setSort(model.fieldIndex(QStringLiteral("id")), Qt::AscendingOrder);
        model.select();
        view.setModel(&model);
        view.getSetContentType() = eType;
        // These indexes are stored in variables outside Table, which other code reads; the
        // column-menu test checks iRatingColumn through them.
        iRatingColumn = model.fieldIndex(QStringLiteral("Rating"));
        iGenreColumn = model.fieldIndex(QStringLiteral("Genre"));
        iNameColumn = model.fieldIndex(QStringLiteral("Name"));
        iLoopIdColumn = model.fieldIndex(QStringLiteral("Loop #"));
        iLengthColumn = model.fieldIndex(QStringLiteral("Length"));
        // The view gets a fixed size so that rows have real positions in the viewport for the drop
        // tests.
        view.resize(900, 400);
    }
    int rowOf(int id) { return model.rowOfId(id); }
    QModelIndex cell(int id, const char* column)
    {
        return model.index(rowOf(id), model.fieldIndex(QString::fromLatin1(column)));
    }
};

// The payload holds a single empty record plus its source view and pressed row. It lives in this
// process's payload registry, and only its id and row travel in the MIME data. The caller owns the
// returned QMimeData.
QMimeData* recordDrag(JTableView* pSource, int iPressRow, quint64* pId = nullptr)
{
    stDragPayload payload;
    payload.pSource = pSource;
    payload.iPressRow = iPressRow;
    payload.lstRecords << QSqlRecord();
    const quint64 id = dragpayload::add(payload);
    if (pId != nullptr)
        *pId = id;
    auto* pMime = new QMimeData;
    pMime->setData(dragpayload::mimeType(), dragpayload::encode(id, iPressRow));
    return pMime;
}

bool enterAccepted(JTableView& target, QMimeData* pMime, QPoint pos = QPoint(5, 5))
{
    // The drag entry offers both copy and move at the given position, 5,5 unless the caller gives
    // another.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, pMime, Qt::LeftButton, Qt::NoModifier);
    // A QEvent starts out accepted, so without ignore() the function would report acceptance even
    // when the view refused the drag.
    enter.ignore();
    QApplication::sendEvent(target.viewport(), &enter);
    return enter.isAccepted();
}
// The toolkit delivers a drop to the widget that accepted the last drag entry: enter first.
void dropAt(JTableView& target, QMimeData* pMime, QPoint pos)
{
    // The result of the entry is ignored here; callers that care check it themselves with
    // enterAccepted.
    enterAccepted(target, pMime, pos);
    QDropEvent drop(pos, Qt::CopyAction, pMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
}
} // namespace

class TestTables : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoopFixture> m_fx;

private Q_SLOTS:
    void init() { m_fx = std::make_unique<LoopFixture>(); }
    void cleanup()
    {
        // Restores the default edit path, so a stub handler set by one test cannot refuse or
        // record edits in the next.
        setCellEditHandler({});
        m_fx.reset();
    }

    void flagsAndColourPerRowKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<bool>("red");
        // Rows are selectable only when they hold a loop whose file can be reached; a missing file
        // also turns the row red, while an empty slot stays uncoloured.
        QTest::newRow("library, file present") << "library" << true << false;
        QTest::newRow("library, file missing") << "library-missing" << false << true;
        QTest::newRow("list slot filled") << "list" << true << false;
        QTest::newRow("list slot, file missing") << "list-missing" << false << true;
        QTest::newRow("list slot empty") << "list-empty" << false << false;
        QTest::newRow("pedal slot filled (path on the pedal)") << "device" << true << false;
        QTest::newRow("pedal slot empty") << "device-empty" << false << false;
    }
    void flagsAndColourPerRowKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, selectable);
        QFETCH(bool, red);
        // One existing file and one path that does not exist, both named "a.wav", feed the present
        // and missing cases.
        const QString present = m_fx->makeFile(QStringLiteral("a.wav"));
        const QString missing = m_fx->missingPath(QStringLiteral("a.wav"));
        int id = -1;
        if (kind == QLatin1StringView("library"))
            id = m_fx->addLibraryLoop(QStringLiteral("A"), present);
        else if (kind == QLatin1StringView("library-missing"))
            id = m_fx->addLibraryLoop(QStringLiteral("A"), missing);
        else if (kind == QLatin1StringView("list"))
            id = m_fx->addListSlot(3, 1, QStringLiteral("A"), present);
        else if (kind == QLatin1StringView("list-missing"))
            id = m_fx->addListSlot(3, 1, QStringLiteral("A"), missing);
        else if (kind == QLatin1StringView("list-empty"))
            id = m_fx->addListSlot(3, 1);
        else if (kind == QLatin1StringView("device"))
            id = m_fx->addDeviceSlot(
                QStringLiteral("/dev/pts/9"), QStringLiteral("Kiro"), true, 1, QStringLiteral("A"));
        else
            id = m_fx->addDeviceSlot(QStringLiteral("/dev/pts/9"), QStringLiteral("Kiro"), true, 1);
        // The filter "1=1" shows every row, so library, list and pedal rows all appear in one
        // model.
        Table t(QStringLiteral("1=1"), E_CONTENT_LIBRARY);
        const QModelIndex name = t.cell(id, "Name");
        QVERIFY(name.isValid());
        const Qt::ItemFlags flags = t.model.flags(name);
        QCOMPARE(flags.testFlag(Qt::ItemIsSelectable), selectable);
        // Editable follows selectable in every case, so an unreachable or empty row cannot be
        // edited either.
        QCOMPARE(flags.testFlag(Qt::ItemIsEditable), selectable);
        // Every row takes drops, empty slots included.
        QVERIFY(flags.testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(flags.testFlag(Qt::ItemIsDragEnabled));
        const QColor foreground = t.model.data(name, Qt::ForegroundRole).value<QColor>();
        // Red is checked by hue 0. An invalid colour, and black (whose hue is -1), both count as
        // not red.
        QCOMPARE(foreground.isValid() && foreground.hue() == 0, red);
        // Length, slot number and rating are never edited as text.
        for (const char* column : {"Length", "Loop #", "Rating"})
            QVERIFY(!t.model.flags(t.cell(id, column)).testFlag(Qt::ItemIsEditable));
    }

    void restoredFileMakesRowNormalWithoutDatabaseChange()
    {
        // The file is missing when the row is first read, so the row starts out unselectable.
        const QString path = m_fx->missingPath(QStringLiteral("later.wav"));
        const int id = m_fx->addLibraryLoop(QStringLiteral("Later"), path);
        Table t(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        const QModelIndex name = t.cell(id, "Name");
        QVERIFY(!t.model.flags(name).testFlag(Qt::ItemIsSelectable));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Flags and colour are remembered until the next check of the files, which redraws
        // exactly the rows whose file came back.
        QVERIFY(!t.model.flags(name).testFlag(Qt::ItemIsSelectable));
        QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
        t.model.recheckFiles();
        // The recheck emits one dataChanged, for the row whose file came back. After it the row is
        // selectable again and has no colour.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), name.row());
        QVERIFY(t.model.flags(name).testFlag(Qt::ItemIsSelectable));
        QVERIFY(!t.model.data(name, Qt::ForegroundRole).isValid());
        // A second recheck finds nothing new and emits nothing, so the count stays at one.
        t.model.recheckFiles();
        QCOMPARE(changed.size(), 1);
    }

    void ratingClickKeepsTheLoopSelectedWhenSortedByRating()
    {
        // Ratings are 1, 2 and 3, and sorted ascending "Low" is on row 0.
        const int low
            = m_fx->addLibraryLoop(QStringLiteral("Low"), m_fx->makeFile(QStringLiteral("l.wav")), 1);
        m_fx->addLibraryLoop(QStringLiteral("Mid"), m_fx->makeFile(QStringLiteral("m.wav")), 2);
        m_fx->addLibraryLoop(QStringLiteral("High"), m_fx->makeFile(QStringLiteral("h.wav")), 3);
        Table t(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        t.view.setSelectionBehavior(QAbstractItemView::SelectRows);
        t.model.setSort(t.model.fieldIndex(QStringLiteral("Rating")), Qt::AscendingOrder);
        t.model.select();
        JLoopDelegate delegate(nullptr, &t.view);
        const QModelIndex rating = t.cell(low, "Rating");
        QCOMPARE(rating.row(), 0);
        QStyleOptionViewItem option;
        option.rect = QRect(100, 20, 70, 20);
        // The press is 65 pixels into a 70-pixel rating cell; 65/14 is about 4.6, so it sets 5
        // stars.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100 + 65, 30), QPointF(100 + 65, 30),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        delegate.editorEvent(&press, &t.model, option, rating);
        QCOMPARE(m_fx->value(low, QStringLiteral("Rating")).toInt(), 5);
        // After the write, the ratings are 2, 3 and 5, so the re-sort moves "Low" to row 2, and
        // the selection must follow it there.
        QCOMPARE(t.rowOf(low), 2);
        const QList<QModelIndex> selected = t.view.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 2);
    }

    void modelPassesItemModelTester()
    {
        // Forty library loops with ratings cycling 0 to 5, plus one empty list slot, give the
        // tester a mix of rows.
        for (int i = 0; i < 40; ++i)
            m_fx->addLibraryLoop(
                QStringLiteral("Loop %1").arg(i), m_fx->makeFile(QStringLiteral("%1.wav").arg(i)), i % 6);
        m_fx->addListSlot(1, 1);
        Table t(QStringLiteral("1=1"), E_CONTENT_LIBRARY);
        QAbstractItemModelTester tester(&t.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.model.setSort(t.model.fieldIndex(QStringLiteral("Name")), Qt::DescendingOrder);
        QVERIFY(t.model.select());
        // Loop names 0 to 39 that contain a "1" are Loop 1, Loops 10 to 19, Loop 21 and Loop 31: 1
        // + 10 + 1 + 1 = 13 rows.
        t.model.setFilter(JSqlStatement(QStringLiteral("Name LIKE ?"), {QStringLiteral("%1%")}));
        QVERIFY(t.model.select());
        QCOMPARE(t.model.rowCount(), 13); // Loop 1, Loop 10-19, Loop 21, Loop 31
    }

    void ratingFromClickPosition_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("stars");
        // Five 14-pixel stars: the nearer star edge wins, the cell edge and beyond are outside.
        QTest::newRow("on the left edge") << 0 << -1;
        QTest::newRow("left half of first star") << 6 << 0;
        QTest::newRow("middle of first star") << 7 << 1;
        QTest::newRow("left half of fifth star") << 62 << 4;
        QTest::newRow("right half of fifth star") << 63 << 5;
        QTest::newRow("last pixel") << 69 << 5;
        QTest::newRow("right of the picture") << 70 << -1;
        QTest::newRow("far right") << 200 << -1;
    }
    void ratingFromClickPosition()
    {
        QFETCH(int, offset);
        QFETCH(int, stars);
        const std::optional<int> computed = JStarRating::starsAt(offset, 70, 14);
        QCOMPARE(computed.value_or(-1), stars);
        // The compiled-in pictures have those widths.
        QCOMPARE(JStarRating::starsAt(offset).value_or(-1), stars);
    }

    void starPicturesAreCompiledIn()
    {
        // Pictures for 0 to 5 stars all measure 70 by 14; an index above 5 falls back to the
        // 5-star picture; and one star is 14 wide, a fifth of the strip.
        for (int i = 0; i <= 5; ++i)
            QCOMPARE(QImage(JStarRating::picturePath(i)).size(), QSize(70, 14));
        QCOMPARE(JStarRating::picturePath(9), JStarRating::picturePath(5));
        QVERIFY(!QImage(JStarRating::emptySlotPicturePath()).isNull());
        QCOMPARE(QImage(JStarRating::singleStarPath()).width(), 14);
    }

    void clickOnStarsSetsRatingEvenOnEmptySlot()
    {
        const int loop
            = m_fx->addLibraryLoop(QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")), 1);
        const int slot = m_fx->addListSlot(2, 1);
        Table t(QStringLiteral("1=1"), E_CONTENT_LIST);
        JLoopDelegate delegate(nullptr, &t.view);
        for (const int id : {loop, slot}) {
            const QModelIndex rating = t.cell(id, "Rating");
            QStyleOptionViewItem option;
            option.rect = QRect(100, 20, 70, 20);
            // An offset of 50 gives 50/14, about 3.57, which rounds to 4 stars. This holds for the
            // library loop and for the empty list slot alike.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(100 + 50, 30), QPointF(100 + 50, 30),
                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            delegate.editorEvent(&press, &t.model, option, rating);
            QCOMPARE(m_fx->value(id, QStringLiteral("Rating")).toInt(), 4);
        }
    }

    void editsGoThroughOneEntryPoint()
    {
        const QString guid = QStringLiteral("12345678-1234-1234-1234-123456789abc");
        const int lib
            = m_fx->addLibraryLoop(QStringLiteral("Old"), m_fx->makeFile(QStringLiteral("a.wav")), 2, guid);
        const int plain
            = m_fx->addLibraryLoop(QStringLiteral("NoGuid"), m_fx->makeFile(QStringLiteral("b.wav")));
        Table t(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        QList<stCellEdit> seen;
        // The handler records each edit and then applies it as usual, so both the request and its
        // effect can be checked.
        setCellEditHandler([&](const stCellEdit& e) {
            seen << e;
            return applyCellEdit(e);
        });

        QVERIFY(t.model.setData(t.cell(lib, "Name"), QStringLiteral("New")));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].eContentType, E_CONTENT_LIBRARY);
        QCOMPARE(seen[0].iRowId, lib);
        QCOMPARE(seen[0].strColumn, QStringLiteral("Name"));
        QCOMPARE(seen[0].varOldValue.toString(), QStringLiteral("Old"));
        QCOMPARE(seen[0].varNewValue.toString(), QStringLiteral("New"));
        // Renaming a loop that has a patch identifier replaces it: the edit carries the old
        // identifier and a new 36-character one, and the row stores the new one.
        QCOMPARE(seen[0].strOldGuid, guid);
        QVERIFY(QUuid::fromString(seen[0].strNewGuid).isNull() == false);
        QCOMPARE(seen[0].strNewGuid.size(), 36);
        QCOMPARE(m_fx->value(lib, QStringLiteral("Name")).toString(), QStringLiteral("New"));
        QCOMPARE(m_fx->value(lib, QStringLiteral("guidpatch")).toString(), seen[0].strNewGuid);
        // The model re-read the row.
        QCOMPARE(t.cell(lib, "Name").data().toString(), QStringLiteral("New"));

        // The same value again is no edit at all.
        QVERIFY(t.model.setData(t.cell(lib, "Name"), QStringLiteral("New")));
        QCOMPARE(seen.size(), 1);

        // A row without a patch identifier does not get one.
        QVERIFY(t.model.setData(t.cell(plain, "Artist"), QStringLiteral("O'Brien \"x\"")));
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[1].strNewGuid.isEmpty());
        QCOMPARE(m_fx->value(plain, QStringLiteral("Artist")).toString(), QStringLiteral("O'Brien \"x\""));
        QVERIFY(m_fx->value(plain, QStringLiteral("guidpatch")).isNull());

        // Undo is the reversed edit.
        QVERIFY(applyCellEdit(reversedCellEdit(seen[0])));
        QCOMPARE(m_fx->value(lib, QStringLiteral("Name")).toString(), QStringLiteral("Old"));
        QCOMPARE(m_fx->value(lib, QStringLiteral("guidpatch")).toString(), guid);
    }

    // Space plays or pauses in every kind of table and never edits; F2 still edits the cell.
    void spacePlaysAndNeverEdits_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("library") << int(E_CONTENT_LIBRARY);
        QTest::newRow("list") << int(E_CONTENT_LIST);
        QTest::newRow("pedal") << int(E_CONTENT_INTERNAL);
    }
    void spacePlaysAndNeverEdits()
    {
        QFETCH(int, type);
        const int id
            = m_fx->addLibraryLoop(QStringLiteral("Groove"), m_fx->makeFile(QStringLiteral("a.wav")));
        Table t(QStringLiteral("id=%1").arg(id), static_cast<E_CONTENTTYPE>(type));
        t.view.show();
        // The window must be active so that the key presses go to the focused view.
        QVERIFY(QTest::qWaitForWindowActive(&t.view));
        t.view.setFocus();
        t.view.setCurrentIndex(t.cell(id, "Name"));
        t.view.selectRow(t.rowOf(id));
        QSignalSpy play(&t.view, &JTableView::playPauseRequested);
        QTest::keyClick(&t.view, Qt::Key_Space);
        QTest::keyClick(&t.view, Qt::Key_Space);
        // Two presses of Space give two play or pause requests. Focus stays on the view, so no
        // editor opened, and the name is unchanged.
        QCOMPARE(play.size(), 2);
        // No editor opened: the keyboard is still the table's.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&t.view));
        QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Groove"));
        // F2 opens a line editor, which takes focus, and emits no play request.
        QTest::keyClick(&t.view, Qt::Key_F2);
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        QCOMPARE(play.size(), 2);
    }

    void listSlotEditKeepsPatchIdAndRefusalIsReported()
    {
        const int slot
            = m_fx->addListSlot(4, 1, QStringLiteral("InList"), m_fx->makeFile(QStringLiteral("a.wav")));
        Table t(QStringLiteral("tarvolistid=4"), E_CONTENT_LIST);
        // Editing Tags on a list slot leaves its patch identifier as it was.
        const QVariant guid = m_fx->value(slot, QStringLiteral("guidpatch"));
        QVERIFY(t.model.setData(t.cell(slot, "Tags"), QStringLiteral("warm")));
        QCOMPARE(m_fx->value(slot, QStringLiteral("Tags")).toString(), QStringLiteral("warm"));
        QCOMPARE(m_fx->value(slot, QStringLiteral("guidpatch")), guid);

        // A failing write is a failed edit, not a silent success.
        setCellEditHandler([](const stCellEdit&) { return false; });
        QVERIFY(!t.model.setData(t.cell(slot, "Tags"), QStringLiteral("cold")));

        // A model without a loop table view refuses edits.
        JSqlTableModel orphan(nullptr, dbm, nullptr);
        orphan.setTable(QStringLiteral("loops"));
        QVERIFY(orphan.select());
        QVERIFY(
            !orphan.setData(orphan.index(0, orphan.fieldIndex(QStringLiteral("Tags"))), QStringLiteral("x")));
    }

    void nameAndGenreEditors()
    {
        const int id = m_fx->addLibraryLoop(QStringLiteral("Keep"), m_fx->makeFile(QStringLiteral("a.wav")));
        Table t(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        JLoopDelegate delegate(nullptr, &t.view);
        QWidget parent;

        std::unique_ptr<QWidget> nameEditor(delegate.createEditor(&parent, {}, t.cell(id, "Name")));
        auto* pEdit = qobject_cast<QLineEdit*>(nameEditor.get());
        QVERIFY(pEdit != nullptr);
        const QValidator* pValidator = pEdit->validator();
        QVERIFY(pValidator != nullptr);
        auto check = [&](QString text) {
            int pos = 0;
            return pValidator->validate(text, pos);
        };
        // The name validator allows up to 30 characters and rejects double and single quotes,
        // while the listed punctuation is allowed.
        QCOMPARE(check(QString(30, QLatin1Char('a'))), QValidator::Acceptable);
        QCOMPARE(check(QString(31, QLatin1Char('a'))), QValidator::Invalid);
        QCOMPARE(check(QStringLiteral("Take \"5\"")), QValidator::Invalid);
        QCOMPARE(check(QStringLiteral("Don't")), QValidator::Invalid);
        QCOMPARE(check(QStringLiteral("Funk & Soul (v2) [live] #1;~_-")), QValidator::Acceptable);

        // Committing an empty editor leaves the stored name as it was; a non-empty one is written.
        pEdit->setText(QString());
        delegate.setModelData(pEdit, &t.model, t.cell(id, "Name"));
        QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Keep"));
        pEdit->setText(QStringLiteral("Renamed"));
        delegate.setModelData(pEdit, &t.model, t.cell(id, "Name"));
        QCOMPARE(m_fx->value(id, QStringLiteral("Name")).toString(), QStringLiteral("Renamed"));

        std::unique_ptr<QWidget> genreEditor(delegate.createEditor(&parent, {}, t.cell(id, "Genre")));
        auto* pCombo = qobject_cast<QComboBox*>(genreEditor.get());
        QVERIFY(pCombo != nullptr);
        // The genre editor offers 16 entries, with "R&B" at index 14, and the stored genre shows
        // as "Rock".
        QCOMPARE(pCombo->count(), 16);
        QCOMPARE(pCombo->itemText(14), QStringLiteral("R&B"));
        delegate.setEditorData(pCombo, t.cell(id, "Genre"));
        QCOMPARE(pCombo->currentText(), QStringLiteral("Rock"));
        // With the genre stored in lower case, the combo ends on index 0.
        t.model.setData(t.cell(id, "Genre"), QStringLiteral("rock"));
        delegate.setEditorData(pCombo, t.cell(id, "Genre"));
        QCOMPARE(pCombo->currentIndex(), 0);
        pCombo->setCurrentText(QStringLiteral("Jazz"));
        delegate.setModelData(pCombo, &t.model, t.cell(id, "Genre"));
        QCOMPARE(m_fx->value(id, QStringLiteral("Genre")).toString(), QStringLiteral("Jazz"));
    }

    void dropRules_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("sameView");
        QTest::addColumn<bool>("allowed");
        // The rules: nothing is dropped into the library from the library or from a list, a pedal
        // memory never takes drops from the same kind of memory, and a list takes drops even from
        // within itself.
        const int L = E_CONTENT_LIBRARY, T = E_CONTENT_LIST, I = E_CONTENT_INTERNAL, X = E_CONTENT_EXTERNAL;
        const struct {
            const char* name;
            int s, t;
            bool same, ok;
        } cases[] = {
            {"library -> library (other view)", L, L, false, false},
            {"library -> same view", L, L, true, false},
            {"library -> list", L, T, false, true},
            {"library -> internal", L, I, false, true},
            {"library -> external", L, X, false, true},
            {"list -> library", T, L, false, false},
            {"list -> other list", T, T, false, true},
            {"list -> within itself", T, T, true, true},
            {"list -> internal", T, I, false, true},
            {"list -> external", T, X, false, true},
            {"internal -> library", I, L, false, true},
            {"internal -> list", I, T, false, true},
            {"internal -> internal", I, I, false, false},
            {"internal -> external", I, X, false, true},
            {"external -> library", X, L, false, true},
            {"external -> list", X, T, false, true},
            {"external -> internal", X, I, false, true},
            {"external -> external", X, X, false, false},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << c.s << c.t << c.same << c.ok;
    }
    void dropRules()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(bool, sameView);
        QFETCH(bool, allowed);
        const auto s = static_cast<E_CONTENTTYPE>(source);
        const auto t = static_cast<E_CONTENTTYPE>(target);
        // The static rule is checked first, then the same answer is required through a real drag
        // entry. When sameView is set, the source view is also the target.
        QCOMPARE(JTableView::acceptsRecordsFrom(s, t, sameView), allowed);

        // The same decision through real drag events on views.
        JTableView from;
        JTableView to;
        from.getSetContentType() = s;
        to.getSetContentType() = t;
        JTableView& targetView = sameView ? from : to;
        // The views have no model; the drag carries only the payload id, so acceptance depends on
        // the two content types.
        std::unique_ptr<QMimeData> mime(recordDrag(&from, 0));
        QCOMPARE(enterAccepted(targetView, mime.get()), allowed);
        QCOMPARE(targetView.isDropAllowed(), allowed);
    }

    void dropsOfRowsAndFiles()
    {
        // List 5 has an empty slot 1 and a filled slot 2. The drop points sit 5 pixels into each
        // row.
        m_fx->addListSlot(5, 1);
        m_fx->addListSlot(5, 2, QStringLiteral("B"), m_fx->makeFile(QStringLiteral("b.wav")));
        Table list(QStringLiteral("tarvolistid=5"), E_CONTENT_LIST);
        Table library(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        list.view.show();
        library.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        const QPoint emptySlot = QPoint(20, list.view.rowViewportPosition(0) + 5);
        const QPoint secondSlot = QPoint(20, list.view.rowViewportPosition(1) + 5);

        // Rows from the library land on an empty slot, which cannot be selected.
        QSignalSpy rows(&list.view,
            qOverload<QPoint, QList<QSqlRecord>, QWidget*, QWidget*>(&JTableView::recordsDropped));
        std::unique_ptr<QMimeData> mime(recordDrag(&library.view, 0));
        QVERIFY(enterAccepted(list.view, mime.get(), emptySlot));
        // During the entry, the view notes which row is under the pointer: here row 0, the empty
        // slot.
        QCOMPARE(list.view.rowUnderMouse(), 0);
        dropAt(list.view, mime.get(), emptySlot);
        QCOMPARE(rows.size(), 1);
        // The signal's arguments are the position, the dropped records, the source view and the
        // target view.
        QCOMPARE(rows[0][1].value<QList<QSqlRecord>>().size(), 1);
        QCOMPARE(rows[0][2].value<QWidget*>(), &library.view);
        QCOMPARE(rows[0][3].value<QWidget*>(), &list.view);

        // Dropped back on the row it was dragged from: nothing happens; elsewhere in the same list it moves.
        std::unique_ptr<QMimeData> own(recordDrag(&list.view, 1));
        // A drag from row 1 dropped back on row 1 emits nothing, while a drop on row 0 of the same
        // list emits a move.
        dropAt(list.view, own.get(), secondSlot);
        QCOMPARE(rows.size(), 1);
        dropAt(list.view, own.get(), emptySlot);
        QCOMPARE(rows.size(), 2);

        // An id this process does not hold (another process's drag, or a forged one) is ignored.
        QMimeData forged;
        // This id was never registered in this process's payload registry, so the drag is refused;
        // the drop that follows also emits nothing.
        forged.setData(dragpayload::mimeType(), dragpayload::encode(0x1234567890ULL, 0));
        QVERIFY(!enterAccepted(list.view, &forged, emptySlot));
        dropAt(list.view, &forged, emptySlot);
        QMimeData garbage;
        // Two bytes that do not decode as a payload are refused as well.
        garbage.setData(dragpayload::mimeType(), QByteArray("xy"));
        QVERIFY(!enterAccepted(list.view, &garbage, emptySlot));
        QCOMPARE(rows.size(), 2);

        // Files from the desktop: only the library takes them.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav"))});
        // A list refuses local file URLs, while the library accepts them and emits the URL
        // overload of recordsDropped.
        QVERIFY(!enterAccepted(list.view, &files));
        QVERIFY(enterAccepted(library.view, &files));
        QSignalSpy urls(&library.view, qOverload<QList<QUrl>>(&JTableView::recordsDropped));
        dropAt(library.view, &files, QPoint(5, 5));
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls[0][0].value<QList<QUrl>>().first().toLocalFile(), QStringLiteral("/tmp/a.wav"));
        QMimeData noUrls;
        noUrls.setText(QStringLiteral("hello"));
        // Plain text without URLs is refused even by the library.
        QVERIFY(!enterAccepted(library.view, &noUrls));
    }

    void headerMenuHidesAndShowsColumns()
    {
        Table t(QStringLiteral("1=1"), E_CONTENT_LIBRARY);
        const QList<QAction*> actions = t.view.headerMenu()->actions();
        // The header menu holds six column actions; the second toggles Rating, which starts out
        // shown.
        QCOMPARE(actions.size(), 6);
        QAction* pRating = actions.at(1);
        QCOMPARE(pRating->text(), QStringLiteral("Rating"));
        QVERIFY(pRating->isChecked());
        pRating->setChecked(false);
        QVERIFY(t.view.isColumnHidden(iRatingColumn));
        pRating->setChecked(true);
        QVERIFY(!t.view.isColumnHidden(iRatingColumn));
    }

    // A loop cut a quarter cycle into a sine jumps from its peak back to zero: it carries the
    // mark with its figure; one cut at a zero crossing does not. Rewriting the file changes the
    // mark once the rows are read again, although the path stays.
    void clickMarkBesideTheName()
    {
        auto sine = [&](const QString& name, long long frames) {
            // 441 Hz at 44.1 kHz: 100 frames a cycle.
            const auto audio = audiofixture::make(44100, 2, frames, [](long long i, int) {
                return 0.8F * static_cast<float>(std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
            });
            // The path does not exist yet, so the file is created there.
            const QString path = m_fx->missingPath(name);
            QVERIFY(audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        };
        sine(QStringLiteral("cut.wav"), 44125);
        sine(QStringLiteral("whole.wav"), 44100);
        const int cut
            = m_fx->addLibraryLoop(QStringLiteral("Cut"), m_fx->missingPath(QStringLiteral("cut.wav")));
        const int whole
            = m_fx->addLibraryLoop(QStringLiteral("Whole"), m_fx->missingPath(QStringLiteral("whole.wav")));
        Table t(QStringLiteral("inlibrary='true'"), E_CONTENT_LIBRARY);
        QSignalSpy measured(&t.model, &JSqlTableModel::joinsMeasured);
        // Nothing is known before the figures arrive; asking is what starts the measuring.
        QVERIFY(!t.model.data(t.cell(cut, "Name"), Qt::DecorationRole).isValid());
        QVERIFY(!t.model.data(t.cell(whole, "Name"), Qt::DecorationRole).isValid());
        QVERIFY(measured.wait(30000));

        const QVariant mark = t.model.data(t.cell(cut, "Name"), Qt::DecorationRole);
        QVERIFY(mark.canConvert<QIcon>() && !mark.value<QIcon>().isNull());
        QVERIFY(!mark.value<QIcon>().pixmap(16, 16).isNull());
        // The tooltip's fixed start and end surround the measured figure in dB, which is not
        // checked.
        const QString tip = t.model.data(t.cell(cut, "Name"), Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("This loop clicks where it repeats.\nThe jump from its end "
                                               "back to its start stands ")),
            qPrintable(tip));
        QVERIFY(tip.endsWith(QStringLiteral(" dB above the audio around the join.")));
        QVERIFY(!t.model.data(t.cell(whole, "Name"), Qt::DecorationRole).isValid());
        QVERIFY(!t.model.data(t.cell(whole, "Name"), Qt::ToolTipRole).isValid());
        // Only the Name column carries the mark.
        QVERIFY(!t.model.data(t.cell(cut, "Genre"), Qt::DecorationRole).isValid());

        // The cut loop made whole in place (the path stays): measured again, no mark.
        sine(QStringLiteral("cut.wav"), 44200);
        // Rewriting the file keeps the path, so the rows are read again and a fresh request starts
        // a new measurement, which now finds no jump.
        t.model.select();
        measured.clear();
        t.model.data(t.cell(cut, "Name"), Qt::DecorationRole);
        QVERIFY(measured.wait(30000));
        QVERIFY(!t.model.data(t.cell(cut, "Name"), Qt::DecorationRole).isValid());
    }

    // A pedal row carries the same mark once its audio was read into a working copy here.
    void pedalRowsCarryTheMark()
    {
        // The same quarter-cycle cut is written as a working copy and linked to the pedal row
        // through temppath by hand.
        const QString copy = m_fx->missingPath(QStringLiteral("slot3.wav"));
        QVERIFY(audiofixture::write(copy,
            audiofixture::make(44100, 2, 44125,
                [](long long i, int) {
                    return 0.8F * static_cast<float>(std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
                }),
            SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        const int slot = m_fx->addDeviceSlot(
            QStringLiteral("/dev/ttyACM0"), QStringLiteral("Tarvo Kiro ZR"), true, 3, QStringLiteral("Cut"));
        QVERIFY(
            dbm->exec(JSqlStatement(QStringLiteral("UPDATE loops SET temppath=? WHERE id=?"), {copy, slot})));
        Table t(QStringLiteral("id=%1").arg(slot), E_CONTENT_INTERNAL);
        QSignalSpy measured(&t.model, &JSqlTableModel::joinsMeasured);
        t.model.data(t.cell(slot, "Name"), Qt::DecorationRole);
        QVERIFY(measured.wait(30000));
        QVERIFY(t.model.data(t.cell(slot, "Name"), Qt::DecorationRole).isValid());
    }

    void emptySlotPaintsDimmedStars()
    {
        const int filled
            = m_fx->addListSlot(6, 1, QStringLiteral("A"), m_fx->makeFile(QStringLiteral("a.wav")));
        const int empty = m_fx->addListSlot(6, 2);
        Table t(QStringLiteral("tarvolistid=6"), E_CONTENT_LIST);
        JLoopDelegate delegate(nullptr, &t.view);
        auto render = [&](int id) {
            // The cell is 20 pixels high around a 14-pixel picture. If the picture is centred, (20
            // - 14) / 2 = 3, so pixel (7,10) of the cell matches pixel (7,7) of the picture.
            QImage image(70, 20, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 70, 20);
            delegate.paint(&painter, option, t.cell(id, "Rating"));
            painter.end();
            return image.pixel(7, 10);
        };
        QImage dim(JStarRating::emptySlotPicturePath());
        QImage none(JStarRating::picturePath(0));
        QCOMPARE(QColor(render(empty)).rgb(), QColor(dim.pixel(7, 7)).rgb());
        // A filled slot must paint differently from an empty one, unless the zero-star and dimmed
        // pictures happen to share that pixel.
        QVERIFY(render(filled) != render(empty) || none.pixel(7, 7) == dim.pixel(7, 7));
    }
};

// The moc output for this Q_OBJECT class is included right after the class, as the following
// include does.
LOOPDESK_GUI_TEST_MAIN(TestTables)
#include "tst_tables.moc"
