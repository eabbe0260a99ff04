/*
 * Serves loop rows from the library database, with per-row state worked out lazily: the row's
 * kind, whether its local file is missing, and its loop-join mark. rowState fills the state map on
 * first read, and every select and query change empties it. A timer rechecks missing files, and
 * join figures come back from a JJoinScanner to show as the name column's icon and tooltip.
 * Filters may carry bound values, cell edits go through submitCellEdit, and string columns sort
 * through looprows' ordering text.
 */
#include "ui/tables/jsqltablemodel.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/services/jshellservices.h"
#include "ui/tables/jcelledit.h"
#include "ui/tables/jtablecolumns.h"
#include "ui/tables/jtableview.h"

#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QMetaMethod>
#include <QPixmap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

namespace {
void focusMainWindow()
{
    if (QWidget* pWindow = shellservices::dialogParent())
        pWindow->setFocus();
}

bool hasText(const QVariant& value)
{
    return !value.isNull() && !value.toString().isEmpty();
}
} // namespace

JSqlTableModel::JSqlTableModel(QObject* pParent, JDatabaseManager* pLibrary, QTableView* pView)
    : QSqlTableModel(pParent, pLibrary != nullptr ? pLibrary->database() : QSqlDatabase())
    , m_pView(pView)
    , m_pLibrary(pLibrary)
{
    // Every kFileRecheckMs the remembered rows are checked again for files that vanished or came
    // back.
    auto* pTimer = new QTimer(this);
    pTimer->setInterval(kFileRecheckMs);
    connect(pTimer, &QTimer::timeout, this, &JSqlTableModel::recheckFiles);
    pTimer->start();
    // The scanner is a child of the model and goes with it; its destructor stops and waits for its
    // thread.
    m_pJoinScanner = new JJoinScanner(this);
    connect(m_pJoinScanner, &JJoinScanner::measured, this, &JSqlTableModel::onJoinsMeasured);
}

QIcon JSqlTableModel::clickIcon()
{
    static const QIcon icon = []() {
        const QPixmap picture(QStringLiteral(":/images/Content/click_mark.png"));
        QIcon result(picture);
        // The same colours on a selected row: a tinted mark is hard to see on the highlight.
        result.addPixmap(picture, QIcon::Selected);
        return result;
    }();
    return icon;
}

QString JSqlTableModel::clickToolTip(const JJoinScanner::stMark& mark)
{
    return tr("This loop clicks where it repeats.\nThe jump from its end back to its start stands %1 dB "
              "above the audio around the join.")
        .arg(mark.dRatioDb, 0, 'f', 1);
}

void JSqlTableModel::askForJoin(const QString& strPath) const
{
    // Each path is asked for once per read; select and queryChange empty the asked set, so a new
    // read asks again.
    if (strPath.isEmpty() || m_askedJoins.contains(strPath))
        return;
    m_askedJoins.insert(strPath);
    // Collected while rows are painted and sent once the painting is over.
    if (m_pendingJoins.isEmpty())
        QMetaObject::invokeMethod(
            const_cast<JSqlTableModel*>(this),
            [this]() {
                m_pJoinScanner->request(m_pendingJoins);
                m_pendingJoins.clear();
            },
            Qt::QueuedConnection);
    // Only the first path of a batch queues the call; later ones join the list before it runs, so
    // painting 20 new rows sends a single request of 20 paths.
    m_pendingJoins << strPath;
}

void JSqlTableModel::onJoinsMeasured(const JJoinScanner::Marks& marks)
{
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        m_joins.insert(it.key(), it.value());
    QList<int> changed;
    for (auto it = m_rowStates.begin(); it != m_rowStates.end(); ++it) {
        // Rows are matched by their join file, so a mark reaches every row showing that file, and
        // rows whose file was not in this batch keep their state.
        const auto found = marks.constFind(it->kind.joinFile());
        if (found == marks.cend())
            continue;
        const bool before = it->bJoinKnown && it->join.bClick;
        it->bJoinKnown = true;
        it->join = found.value();
        // A row is redrawn when its click flag changed, or when it clicks, because the figure in
        // its tooltip may be new; a row that stays without a click is not redrawn.
        if (before != it->join.bClick || it->join.bClick)
            changed << it.key();
    }
    if (m_iNameColumn >= 0) {
        for (const int row : std::as_const(changed))
            Q_EMIT dataChanged(
                index(row, m_iNameColumn), index(row, m_iNameColumn), {Qt::DecorationRole, Qt::ToolTipRole});
    }
    // joinsMeasured follows every batch, even one that changed no row.
    Q_EMIT joinsMeasured();
}

void JSqlTableModel::queryChange()
{
    // After a query change the row numbers stand for other rows, so the remembered states and
    // asked paths are dropped.
    m_rowStates.clear();
    m_askedJoins.clear();
    QSqlTableModel::queryChange();
}

const JSqlTableModel::stRowState& JSqlTableModel::rowState(int iRow) const
{
    // States are remembered per row number from first read until the next select or query change;
    // this const method fills the map as a side effect.
    auto it = m_rowStates.find(iRow);
    if (it == m_rowStates.end()) {
        stRowState state;
        state.kind = readRowKind(iRow);
        state.bMissingFile = state.kind.needsLocalFile() && !localFileExists(state.kind.strFilePath);
        // Loops whose audio is on this computer: a pedal row's once its audio was read.
        if (const QString file = state.kind.joinFile(); !file.isEmpty()) {
            const auto known = m_joins.constFind(file);
            if (known != m_joins.cend()) {
                state.bJoinKnown = true;
                state.join = known.value();
            }
            // A known mark shows at once and is still asked for again, so a changed file gets new
            // figures; the scanner answers unchanged files from its cache.
            askForJoin(file);
        }
        it = m_rowStates.insert(iRow, state);
    }
    return it.value();
}

void JSqlTableModel::recheckFiles()
{
    QList<int> changed;
    for (auto it = m_rowStates.begin(); it != m_rowStates.end(); ++it) {
        const bool bMissing = it->kind.needsLocalFile() && !localFileExists(it->kind.strFilePath);
        if (bMissing == it->bMissingFile)
            continue;
        it->bMissingFile = bMissing;
        changed << it.key();
        if (!bMissing)
            askForJoin(it->kind.joinFile());
    }
    // Signalled after the pass: a receiver that reads rows fills the remembered states anew.
    for (const int row : std::as_const(changed))
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void JSqlTableModel::setTable(const QString& strTableName)
{
    QSqlTableModel::setTable(strTableName);
    // Field positions are read once per table; a field the table lacks stays -1 and reads as a
    // null value in readRowKind.
    cacheColumns();
}

void JSqlTableModel::cacheColumns()
{
    m_iDeviceIdColumn = fieldIndex(QStringLiteral("deviceid"));
    m_iListIdColumn = fieldIndex(QStringLiteral("tarvolistid"));
    m_iValidColumn = fieldIndex(QStringLiteral("isvalid"));
    m_iFilePathColumn = fieldIndex(QStringLiteral("filepath"));
    m_iTempPathColumn = fieldIndex(QStringLiteral("temppath"));
    m_iIdColumn = fieldIndex(QStringLiteral("id"));
    m_iGuidPatchColumn = fieldIndex(QStringLiteral("guidpatch"));
    m_iNameColumn = fieldIndex(QStringLiteral("Name"));
}

void JSqlTableModel::setFilter(const QString& strFilter)
{
    // A plain text filter carries no bound values, so select goes the base class's usual way.
    m_filter = JSqlStatement(strFilter);
    QSqlTableModel::setFilter(strFilter);
}

void JSqlTableModel::setFilter(const JSqlStatement& filter)
{
    m_filter = filter;
    QSqlTableModel::setFilter(filter.strText);
}

bool JSqlTableModel::setFilterAndSelect(const JSqlStatement& filter)
{
    m_filter = filter;
    const int before = m_iSelectCount;
    // QSqlTableModel::setFilter already re-selects a populated model through select(), which
    // raises m_iSelectCount; only when the count is unchanged is select run here, so the rows are
    // read once.
    QSqlTableModel::setFilter(filter.strText);
    return m_iSelectCount == before ? select() : m_bLastSelectOk;
}

void JSqlTableModel::setSort(int iColumn, Qt::SortOrder eOrder)
{
    m_iSortColumn = iColumn;
    m_eSortOrder = eOrder;
    QSqlTableModel::setSort(iColumn, eOrder);
}

QString JSqlTableModel::orderByClause() const
{
    const QSqlRecord fields = record();
    // Only a string-typed field inside the record gets the custom order; any other column, or none
    // (-1), keeps the base clause.
    if (m_iSortColumn < 0 || m_iSortColumn >= fields.count()
        || fields.field(m_iSortColumn).metaType().id() != QMetaType::QString)
        return QSqlTableModel::orderByClause();
    const QSqlDriver* driver = database().driver();
    const QString column = driver->escapeIdentifier(tableName(), QSqlDriver::TableName) + QLatin1Char('.')
        + driver->escapeIdentifier(fields.fieldName(m_iSortColumn), QSqlDriver::FieldName);
    return looprows::orderByText(column, m_eSortOrder == Qt::AscendingOrder);
}

bool JSqlTableModel::select()
{
    // Clearing the states before the read keeps a row from showing the flags of the row that stood
    // at its number before.
    m_rowStates.clear();
    m_askedJoins.clear();
    ++m_iSelectCount;
    m_bLastSelectOk = selectRows();
    return m_bLastSelectOk;
}

bool JSqlTableModel::selectRows()
{
    // Without bound values the base class builds and runs the statement itself.
    if (m_filter.lstValues.isEmpty())
        return QSqlTableModel::select();
    const QString statement = selectStatement();
    if (statement.isEmpty())
        return false;
    // Nothing is edited through the model's own cache, but a stale entry must never shadow the
    // rows read now.
    revertAll();
    QSqlQuery query(database());
    bool ok = query.prepare(statement);
    if (ok) {
        // Values are bound to positional placeholders in the order the filter lists them.
        for (const QVariant& value : m_filter.lstValues)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        setLastError(query.lastError());
        return false;
    }
    QSqlQueryModel::setQuery(std::move(query));
    return !lastError().isValid();
}

QVariant JSqlTableModel::rawValue(int iRow, const QString& strColumn) const
{
    // An unknown column gives an invalid value; the value is the stored one, without this model's
    // colour and icon roles.
    const int column = fieldIndex(strColumn);
    if (column < 0)
        return QVariant();
    return QSqlTableModel::data(index(iRow, column), Qt::DisplayRole);
}

stRowKind JSqlTableModel::rowKind(int iRow) const
{
    return rowState(iRow).kind;
}

stRowKind JSqlTableModel::readRowKind(int iRow) const
{
    stRowKind kind;
    auto value = [&](int iColumn) {
        return iColumn < 0 ? QVariant() : QSqlTableModel::data(index(iRow, iColumn), Qt::DisplayRole);
    };
    kind.bDeviceRow = hasText(value(m_iDeviceIdColumn));
    kind.bListRow = hasText(value(m_iListIdColumn));
    kind.bValid = value(m_iValidColumn).toString() == QLatin1StringView("true");
    kind.strFilePath = value(m_iFilePathColumn).toString();
    kind.strWorkingCopy = value(m_iTempPathColumn).toString();
    return kind;
}

void JSqlTableModel::fetchUpTo(int iRow)
{
    // Rows arrive in batches; this fetches until the row exists or the result has no more.
    while (rowCount() <= iRow && canFetchMore())
        fetchMore();
}

int JSqlTableModel::rowOfId(int iId)
{
    if (m_iIdColumn < 0)
        return -1;
    // A linear search that fetches one more batch as it passes the rows read so far; it gives -1
    // when no row has the id or the table has no id column.
    for (int row = 0;; ++row) {
        fetchUpTo(row);
        if (row >= rowCount())
            return -1;
        if (QSqlTableModel::data(index(row, m_iIdColumn), Qt::DisplayRole).toInt() == iId)
            return row;
    }
}

// The titles of the columns shown besides those the user may hide (JTableView lists those), for
// the translations; a title is looked up by the field's name.
[[maybe_unused]] const char* const kShownColumnTitles[] = {
    QT_TRANSLATE_NOOP("JTableView", "Loop #"),
    QT_TRANSLATE_NOOP("JTableView", "Name"),
};

QVariant JSqlTableModel::headerData(int iSection, Qt::Orientation eOrientation, int iRole) const
{
    const QVariant value = QSqlTableModel::headerData(iSection, eOrientation, iRole);
    if (eOrientation != Qt::Horizontal || iRole != Qt::DisplayRole || value.typeId() != QMetaType::QString)
        return value;
    // Titles are looked up in the JTableView context by the field's name, so an untranslated title
    // shows as the name itself.
    return QCoreApplication::translate("JTableView", value.toString().toUtf8().constData());
}

QVariant JSqlTableModel::data(const QModelIndex& index, int role) const
{
    // A row whose local file is missing is drawn red in every column.
    if (role == Qt::ForegroundRole && index.isValid() && rowState(index.row()).bMissingFile)
        return QColor(0xff, 0x6b, 0x6b); // a red that reads on the table's dark base
    if ((role == Qt::DecorationRole || role == Qt::ToolTipRole) && index.isValid()
        && index.column() == m_iNameColumn) {
        const stRowState& state = rowState(index.row());
        // The click mark shows only when the join was measured, the loop clicks, and its file is
        // still there.
        if (state.bJoinKnown && state.join.bClick && !state.bMissingFile)
            return role == Qt::DecorationRole ? QVariant(clickIcon()) : QVariant(clickToolTip(state.join));
    }
    return QSqlTableModel::data(index, role);
}

Qt::ItemFlags JSqlTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QSqlTableModel::flags(index);
    if (!index.isValid())
        return result;
    result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const stRowState& state = rowState(index.row());
    // An empty slot, or a row whose file is missing, cannot be selected or edited but can still be
    // dragged and dropped on.
    if (state.kind.isEmptySlot() || state.bMissingFile)
        result &= ~(Qt::ItemIsSelectable | Qt::ItemIsEditable);
    const int column = index.column();
    // Length, loop id and rating are never edited in place; the rating changes through the
    // delegate's click, which calls setData directly.
    if (column == iLengthColumn || column == iLoopIdColumn || column == iRatingColumn)
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool JSqlTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    J_TRACE();
    if (role != Qt::EditRole) {
        focusMainWindow();
        return QSqlTableModel::setData(index, value, role);
    }
    if (!index.isValid())
        return false;
    const QVariant oldValue = QSqlTableModel::data(index, Qt::DisplayRole);
    // Equal text counts as done: nothing is written and the call reports success.
    if (value.toString() == oldValue.toString()) {
        focusMainWindow();
        return true;
    }
    auto* pTableView = qobject_cast<JTableView*>(m_pView.data());
    if (pTableView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    stCellEdit edit;
    edit.eContentType = pTableView->getSetContentType();
    // The edit names the loop by the row's id, not its row number, which moves after the re-read.
    edit.iRowId = QSqlTableModel::data(this->index(index.row(), m_iIdColumn), Qt::DisplayRole).toInt();
    edit.strColumn = record().fieldName(index.column());
    edit.varOldValue = oldValue;
    edit.varNewValue = value;
    edit.pLibrary = m_pLibrary;
    const QString oldGuid
        = QSqlTableModel::data(this->index(index.row(), m_iGuidPatchColumn), Qt::DisplayRole).toString();
    // A loop with a patch guid gets a fresh one with the edit; a row without one leaves both guids
    // empty.
    if (!oldGuid.isEmpty()) {
        edit.strOldGuid = oldGuid;
        edit.strNewGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    J_LOG_DEBUG("Old value: %s, New value: %s", qUtf8Printable(oldValue.toString()),
        qUtf8Printable(value.toString()));
    const bool ok = submitCellEdit(edit);
    focusMainWindow();
    if (ok) {
        // The pane re-reads both views keeping their selections; on its own the model re-reads.
        if (isSignalConnected(QMetaMethod::fromSignal(&JSqlTableModel::cellEdited)))
            Q_EMIT cellEdited();
        else
            select();
    }
    return ok;
}
