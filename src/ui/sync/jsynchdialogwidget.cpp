/*
 * Builds and drives the synchronization table for one memory of the pedal. initializeUIComponents
 * copies the listing, asks syncplan how each loop compares with the library, and adds a row for
 * every loop that is not the same. Each row owns an stRowData whose flags hold its choices and are
 * kept in step with its three boxes through setChoice. Row boxes and the header's bulk actions
 * both follow the same exclusion rules and then recompute the header boxes. Hovering over or
 * focusing a row's widgets shows that row's reason in a label; otherwise the label shows a count
 * for each kind of reason.
 */
#include "ui/sync/jsynchdialogwidget.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "sync/syncplan.h"
#include "ui/prompt/jprompter.h"
#include "ui/sync/jcheckedheaderview.h"
#include "ui/sync/jsynchdialoglineedit.h"
#include "ui/sync/jtablewidgetcheckbox.h"
#include "ui/sync/synchrename.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {
constexpr int kListNameWidth = 180;

// The choice labels start with blanks that leave room for the check box the header paints over the
// start of the text; the slot column gets only blanks.
QString headerText(int iCol)
{
    switch (iCol) {
    case JSynchDialogWidget::kColumnSlot:
        return QStringLiteral("    ");
    case JSynchDialogWidget::kColumnName:
        return JSynchDialogWidget::tr("Loop Name");
    case JSynchDialogWidget::E_COLUMN_ADD_TO_LIBRARY:
        return JSynchDialogWidget::tr("     Add to Library");
    case JSynchDialogWidget::E_COLUMN_REPLACE_ON_TARVO:
        return JSynchDialogWidget::tr("     Replace Loop on Tarvo");
    case JSynchDialogWidget::E_COLUMN_REPLACE_IN_LIBRARY:
        return JSynchDialogWidget::tr("     Replace Loop in Library");
    default:
        return {};
    }
}

// Relies on the three choice columns being numbered consecutively from add to replace in library,
// as the loops in addRow do as well.
bool isChoiceColumn(int iCol)
{
    return iCol >= JSynchDialogWidget::E_COLUMN_ADD_TO_LIBRARY
        && iCol <= JSynchDialogWidget::E_COLUMN_REPLACE_IN_LIBRARY;
}
} // namespace

JSynchDialogWidget::JSynchDialogWidget(QWidget* pParent, JDatabaseManager& library)
    : QWidget(pParent)
    , m_library(library)
{
    // Outside the table's area: the dialog lays it out beside the memory's box.
    m_pReason = new QLabel(this);
    m_pReason->hide();
    m_pReason->setObjectName(QStringLiteral("JSynchDialogWidgetLabelReason"));
    // The horizontal size hint is ignored, so a long reason does not widen the layout it sits in.
    m_pReason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Loop names are shown exactly as typed and are never read as rich text.
    m_pReason->setTextFormat(Qt::PlainText);
}

JSynchDialogWidget::~JSynchDialogWidget() = default;

QString JSynchDialogWidget::listNamePattern()
{
    // Up to 30 characters taken from letters, digits, space and the listed punctuation; an empty
    // name matches as well. "Take 1 (live)" passes, while "a/b" is rejected because '/' is not in
    // the set.
    return QStringLiteral(R"(^[A-Za-z0-9 ~`!@#\$%\^&()\[\]\{\}\-_,.;]{0,30}$)");
}

QString JSynchDialogWidget::defaultTarvoListName(JDatabaseManager& library)
{
    // Day name, short month, day and year, written in the current locale's words.
    const QString today = QLocale().toString(QDate::currentDate(), QStringLiteral("dddd, MMM d, yyyy"));
    // A second synchronization on one day proposes a name no list has yet.
    return listrows::freeName(library, today);
}

void JSynchDialogWidget::setSynchDataForIntOrExt(const stDeviceData* pOther)
{
    // This is the other memory's listing, read only by checkForLoopsWithSameName; it is not owned
    // and must stay valid while a check can run.
    m_pOther = pOther;
}

void JSynchDialogWidget::initializeUIComponents(const stDeviceData* pData, bool bInternal)
{
    J_TRACE();
    // The memory is recorded even for invalid data; a null listing returns before buildLayout,
    // which leaves m_pTable null, and that is why the accessors test it.
    m_bInternal = bInternal;
    if (pData == nullptr) {
        J_LOG_DEBUG("Synch data is invalid");
        return;
    }
    m_bHasListing = true;
    // Works on a copy so new identifiers and renames can be written into it.
    m_listing = *pData;
    m_mapRows.clear();
    m_mapReasons.clear();
    m_mapKinds.clear();
    m_rows.clear();
    buildLayout();

    // What the library already holds decides what is offered; a library that cannot be read
    // offers every loop as new rather than none.
    syncplan::LibraryIndex library;
    QString error;
    if (!library.read(m_library.database(), m_listing.listLoops, &error))
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(error));
    const QList<syncplan::stRow> plan = syncplan::plan(m_listing, library);
    for (const syncplan::stRow& planned : plan) {
        // Loops the library already holds unchanged get no row, so only the differing ones are
        // offered.
        if (planned.eReason == syncplan::E_REASON::Same)
            continue;
        stLoop loop = planned.loop;
        if (planned.bNeedsGuid) {
            // Identifiers of its own before it reaches the library; they reach the pedal when the
            // loop is added (never through the cached listing: the pedal does not have them yet).
            const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            loop.strPatchGuid = guid;
            loop.strOriginalGuid = guid;
            // Every listing entry with the same slot number gets the identifiers, so later reads
            // of m_listing see them.
            for (stLoop& listed : m_listing.listLoops) {
                if (listed.iLoopNumber == loop.iLoopNumber) {
                    listed.strPatchGuid = guid;
                    listed.strOriginalGuid = guid;
                }
            }
        }
        // Only a loop that is new on the pedal counts as unchanged here; addRow then enables only
        // its add box and checks it.
        const bool changed = planned.eReason != syncplan::E_REASON::NewOnPedal;
        QString reason = planned.reasonText();
        // The library's name is added only when it differs, for example a pedal loop "Bass" held
        // in the library as "Bass 2".
        if (changed && !planned.strLibraryName.isEmpty() && planned.strLibraryName != loop.strName)
            reason += tr(", in the library as \"%1\"").arg(planned.strLibraryName);
        // reasonText of a copy with iChanges cleared gives the bare kind of reason, which
        // reasonSummary counts; the detailed text stays with the row.
        syncplan::stRow bare = planned;
        bare.iChanges = syncplan::E_CHANGE_NONE;
        addRow(loop, planned.bNeedsGuid, changed, planned.bAddToLibrary, planned.bReplaceOnTarvo,
            planned.bReplaceInLibrary, reason);
        // back() is the row addRow has just appended.
        m_mapKinds.insert(m_rows.back().get(), bare.reasonText());
    }
    // The header boxes start from the rows' initial choices.
    updateHeaderStates({E_COLUMN_ADD_TO_LIBRARY, E_COLUMN_REPLACE_ON_TARVO, E_COLUMN_REPLACE_IN_LIBRARY});
    m_pReason->setText(reasonSummary());
    m_pReason->setToolTip(m_pReason->text());

    // With nothing to offer, the whole widget is disabled and the dialog is told which memory,
    // through m_bInternal, has nothing.
    if (m_rows.empty()) {
        setEnabled(false);
        m_bEnabled = false;
        Q_EMIT disableIntOrExtButton(true, m_bInternal);
    }
}

void JSynchDialogWidget::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);

    m_pTable = new QTableWidget(0, kColumnCount, this);
    m_pTable->setObjectName(QStringLiteral("JSynchDialogWidgetTableWidgetSynch"));
    m_pHeader = new JCheckedHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(m_pHeader);
    QStringList labels;
    for (int col = 0; col < kColumnCount; ++col)
        labels << headerText(col);
    m_pTable->setHorizontalHeaderLabels(labels);
    connect(m_pHeader, &JCheckedHeaderView::addToLibraryBtnClicked, this,
        &JSynchDialogWidget::onClickAddToLibrary);
    connect(m_pHeader, &JCheckedHeaderView::replaceOnTarvoBtnClicked, this,
        &JSynchDialogWidget::onClickReplaceOnTarvo);
    connect(m_pHeader, &JCheckedHeaderView::replaceinLibraryBtnClicked, this,
        &JSynchDialogWidget::onClickReplaceinLibrary);
    // qOverload is needed because checkBoxChanged names both the two-argument signal that feeds
    // the header and the three-argument slot that takes changes from the row boxes.
    connect(this, qOverload<int, bool>(&JSynchDialogWidget::checkBoxChanged), m_pHeader,
        &JCheckedHeaderView::checkBoxChanged);
    m_pHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pHeader->setStretchLastSection(true);
    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Nothing is selected or edited through the table itself; all editing happens in the cell
    // widgets.
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setAlternatingRowColors(true);
    connect(m_pTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &JSynchDialogWidget::onScrollBarMoved);
    layout->addWidget(m_pTable);

    m_pCreateList = new QCheckBox(tr("Create new Tarvolist from loops selected for 'Add to Library'"), this);
    m_pCreateList->setChecked(true);
    layout->addWidget(m_pCreateList);

    auto* listRow = new QHBoxLayout();
    listRow->setSpacing(15);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(new QLabel(tr("Tarvolist name"), this));
    m_pListName = new QLineEdit(this);
    m_pListName->setValidator(
        new QRegularExpressionValidator(QRegularExpression(listNamePattern()), m_pListName));
    // Wide enough for the longest date it starts with.
    m_pListName->setFixedWidth(kListNameWidth);
    m_pListName->setText(defaultTarvoListName(m_library));
    // The cursor at 0 keeps the start of the name visible when the name is longer than the field.
    m_pListName->setCursorPosition(0);
    connect(m_pListName, &QLineEdit::textChanged, this, &JSynchDialogWidget::onTextChanged);
    listRow->addWidget(m_pListName);
    m_pPreserve = new QCheckBox(tr("Preserve loop locations"), this);
    // clicked fires only on user action, not on setChecked, so programmatic changes do not force
    // the list option.
    connect(m_pPreserve, &QCheckBox::clicked, this, &JSynchDialogWidget::onClickPreserveLoop);
    listRow->addWidget(m_pPreserve);
    listRow->addStretch(1);
    layout->addLayout(listRow);
}

// Creates the row's data with its starting choices, records it in the maps keyed by its pointer,
// then adds a table row at the end with a slot label, a name edit and three choice boxes.
void JSynchDialogWidget::addRow(const stLoop& loop, bool bNewGuid, bool bChanged, bool bAdd, bool bOnTarvo,
    bool bInLibrary, const QString& strReason)
{
    auto owned = std::make_unique<stRowData>();
    stRowData* row = owned.get();
    row->strLoopName = loop.strName;
    row->iLoopNumber = loop.iLoopNumber;
    // The row's index in m_rows is also its table row; rowAt and the synchRow property both rely
    // on this.
    row->iRow = static_cast<qint32>(m_rows.size());
    row->bNewGuid = bNewGuid;
    // A new loop can only be added; a changed one may go either way, or also be added.
    row->bAddToLibrary = bAdd || !bChanged;
    row->bReplaceOnTarvo = bChanged && bOnTarvo;
    // When both replace flags are suggested, replacing on the pedal wins and replacing in the
    // library is dropped.
    row->bReplaceInLibrary = bChanged && bInLibrary && !row->bReplaceOnTarvo;
    // Replacing in the library excludes adding: bChanged, bAdd and bInLibrary true with bOnTarvo
    // false ends with only bReplaceInLibrary set.
    if (row->bReplaceInLibrary)
        row->bAddToLibrary = false;
    m_rows.push_back(std::move(owned));
    // m_rows owns the row; its address stays the same while the unique_ptr is held, so it can
    // serve as a key here and in the cell widgets.
    m_mapRows.insert(row, loop);
    m_mapReasons.insert(row, strReason);

    const int r = row->iRow;
    m_pTable->insertRow(r);
    m_pTable->setRowHeight(r, kRowHeight);
    const QString tip = tr("Slot %1: %2").arg(loop.iLoopNumber).arg(strReason);

    auto* slot = new QLabel(QString::number(loop.iLoopNumber), m_pTable);
    slot->setAlignment(Qt::AlignCenter);
    slot->setToolTip(tip);
    // The property ties each cell widget to its row, so eventFilter can find the row's reason.
    slot->setProperty("synchRow", r);
    slot->installEventFilter(this);
    m_pTable->setCellWidget(r, kColumnSlot, slot);

    auto* name = new JSynchDialogLineEdit(row, loop.strName, m_pTable);
    name->setStyleSheet(
        QStringLiteral("QLineEdit {border: 0px;border-radius: 0px;padding: 0 8px;background: transparent;}"));
    name->setCursorPosition(0);
    name->setToolTip(tip);
    name->setProperty("synchRow", r);
    name->installEventFilter(this);
    connect(name, &JSynchDialogLineEdit::finishedEditing, this, &JSynchDialogWidget::onFinishedEditing);
    m_pTable->setCellWidget(r, kColumnName, name);

    for (int col = E_COLUMN_ADD_TO_LIBRARY; col <= E_COLUMN_REPLACE_IN_LIBRARY; ++col) {
        auto* box = new JTableWidgetCheckBox(r, col, m_pTable);
        box->setChecked(choice(row, col));
        // The replace boxes are enabled only for changed loops; disabled boxes are skipped both by
        // the bulk header actions and when the header state is computed.
        box->setEnabled(col == E_COLUMN_ADD_TO_LIBRARY || bChanged);
        box->setToolTip(tip);
        box->setProperty("synchRow", r);
        box->installEventFilter(this);
        connect(box, &JTableWidgetCheckBox::checkBoxChanged, this,
            qOverload<int, int, bool>(&JSynchDialogWidget::checkBoxChanged));
        m_pTable->setCellWidget(r, col, box);
    }
}

JSynchDialogWidget::stRowData* JSynchDialogWidget::rowAt(int iRow) const
{
    // Linear search by row index; an unknown index gives null.
    for (const auto& row : m_rows) {
        if (row->iRow == iRow)
            return row.get();
    }
    return nullptr;
}

const JSynchDialogWidget::stRowData* JSynchDialogWidget::rowData(int iRow) const
{
    return rowAt(iRow);
}

JTableWidgetCheckBox* JSynchDialogWidget::choiceBox(int iRow, int iCol) const
{
    // Gives null before the layout exists or for a column without boxes; qobject_cast also gives
    // null if the cell holds another kind of widget.
    if (m_pTable == nullptr || !isChoiceColumn(iCol))
        return nullptr;
    return qobject_cast<JTableWidgetCheckBox*>(m_pTable->cellWidget(iRow, iCol));
}

JSynchDialogLineEdit* JSynchDialogWidget::nameEdit(int iRow) const
{
    return m_pTable != nullptr ? qobject_cast<JSynchDialogLineEdit*>(m_pTable->cellWidget(iRow, kColumnName))
                               : nullptr;
}

QList<JSynchDialogWidget::stOffer> JSynchDialogWidget::offers() const
{
    QList<stOffer> result;
    // One offer per row in table order; a row missing from a map would get QHash's default value.
    for (const auto& row : m_rows)
        result.append({*row, m_mapRows.value(row.get()), m_mapReasons.value(row.get())});
    return result;
}

QString JSynchDialogWidget::reasonOf(int iRow) const
{
    const stRowData* row = rowAt(iRow);
    // The maps are keyed by non-const row pointers, hence the cast; the row is only looked up and
    // is not changed.
    return row != nullptr ? m_mapReasons.value(const_cast<stRowData*>(row)) : QString();
}

QString JSynchDialogWidget::reasonSummary() const
{
    // The two empty cases tell an empty memory apart from one whose loops are all in the library.
    if (m_rows.empty()) {
        return m_listing.listLoops.isEmpty() ? tr("No loops on this memory.")
                                             : tr("Every loop of this memory is in the library.");
    }
    // The kinds of reason in the order they first occur, each with its count.
    QStringList order;
    QHash<QString, int> counts;
    for (const auto& row : m_rows) {
        const QString kind = m_mapKinds.value(row.get());
        if (!counts.contains(kind))
            order << kind;
        // Kinds A, B, A give order [A, B] and the counts 2 and 1, so the summary reads "2 A, 1 B".
        ++counts[kind];
    }
    QStringList parts;
    for (const QString& reason : std::as_const(order))
        parts << QStringLiteral("%1 %2").arg(counts.value(reason)).arg(reason);
    return parts.join(QStringLiteral(", "));
}

bool JSynchDialogWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QVariant row = pWatched->property("synchRow");
    // Only widgets that addRow tagged with synchRow change the label; the event is never consumed,
    // so the widget still receives it.
    if (row.isValid() && m_pReason != nullptr) {
        switch (pEvent->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn: {
            const stRowData* pRow = rowAt(row.toInt());
            if (pRow != nullptr) {
                // Shows the row's current name, which onFinishedEditing keeps up to date.
                m_pReason->setText(tr("Slot %1 \"%2\": %3")
                                       .arg(pRow->iLoopNumber)
                                       .arg(pRow->strLoopName, reasonOf(row.toInt())));
            }
            break;
        }
        case QEvent::Leave:
        case QEvent::FocusOut:
            m_pReason->setText(reasonSummary());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

bool JSynchDialogWidget::createTarvoListChecked() const
{
    return m_pCreateList != nullptr && m_pCreateList->isChecked();
}

QString JSynchDialogWidget::tarvoListName() const
{
    return m_pListName != nullptr ? m_pListName->text() : QString();
}

bool JSynchDialogWidget::preserveLoopLocations() const
{
    return m_pPreserve != nullptr && m_pPreserve->isChecked();
}

bool JSynchDialogWidget::choice(const stRowData* pRow, int iCol) const
{
    switch (iCol) {
    case E_COLUMN_ADD_TO_LIBRARY:
        return pRow->bAddToLibrary;
    case E_COLUMN_REPLACE_ON_TARVO:
        return pRow->bReplaceOnTarvo;
    case E_COLUMN_REPLACE_IN_LIBRARY:
        return pRow->bReplaceInLibrary;
    default:
        return false;
    }
}

// The flag and its box change together, so that applying (which reads only the flags) does what
// the user sees.
void JSynchDialogWidget::setChoice(stRowData* pRow, int iCol, bool bChecked)
{
    switch (iCol) {
    case E_COLUMN_ADD_TO_LIBRARY:
        pRow->bAddToLibrary = bChecked;
        break;
    case E_COLUMN_REPLACE_ON_TARVO:
        pRow->bReplaceOnTarvo = bChecked;
        break;
    case E_COLUMN_REPLACE_IN_LIBRARY:
        pRow->bReplaceInLibrary = bChecked;
        break;
    default:
        return;
    }
    // The flag changes even when there is no box to show it.
    if (JTableWidgetCheckBox* box = choiceBox(pRow->iRow, iCol))
        box->setChecked(bChecked);
}

bool JSynchDialogWidget::boxEnabled(const stRowData* pRow, int iCol) const
{
    const JTableWidgetCheckBox* box = choiceBox(pRow->iRow, iCol);
    return box != nullptr && box->isEnabled();
}

bool JSynchDialogWidget::checkForAllRowsChecked(const int& iCol)
{
    bool any = false;
    // The header box counts as checked when at least one row has the choice and no row with an
    // enabled box lacks it. Rows (checked), (unchecked, disabled), (checked) give true; if no row
    // is checked, any stays false.
    for (const auto& row : m_rows) {
        if (choice(row.get(), iCol))
            any = true;
        else if (boxEnabled(row.get(), iCol))
            return false;
    }
    return any;
}

void JSynchDialogWidget::updateHeaderStates(std::initializer_list<int> lstColumns)
{
    for (const int col : lstColumns)
        Q_EMIT checkBoxChanged(col, checkForAllRowsChecked(col));
}

void JSynchDialogWidget::checkBoxChanged(int iRow, int iCol, bool bIsChecked)
{
    stRowData* row = rowAt(iRow);
    if (row == nullptr)
        return;
    // The sender's flag is set directly, since its box already shows the new state; setChoice is
    // used only for the other boxes that get cleared. In-library clears on-pedal and add, while
    // on-pedal or add clears in-library.
    switch (iCol) {
    case E_COLUMN_REPLACE_IN_LIBRARY:
        row->bReplaceInLibrary = bIsChecked;
        if (bIsChecked) {
            // This only warns; the choice stays as the user set it.
            checkForLoopsWithSameName(row);
            if (row->bReplaceOnTarvo)
                setChoice(row, E_COLUMN_REPLACE_ON_TARVO, false);
            if (row->bAddToLibrary)
                setChoice(row, E_COLUMN_ADD_TO_LIBRARY, false);
        }
        // All three columns are refreshed because any of them may have changed.
        updateHeaderStates({E_COLUMN_REPLACE_IN_LIBRARY, E_COLUMN_REPLACE_ON_TARVO, E_COLUMN_ADD_TO_LIBRARY});
        break;
    case E_COLUMN_REPLACE_ON_TARVO:
        row->bReplaceOnTarvo = bIsChecked;
        if (bIsChecked && row->bReplaceInLibrary)
            setChoice(row, E_COLUMN_REPLACE_IN_LIBRARY, false);
        updateHeaderStates({E_COLUMN_REPLACE_ON_TARVO, E_COLUMN_REPLACE_IN_LIBRARY});
        break;
    case E_COLUMN_ADD_TO_LIBRARY:
        row->bAddToLibrary = bIsChecked;
        if (bIsChecked && row->bReplaceInLibrary)
            setChoice(row, E_COLUMN_REPLACE_IN_LIBRARY, false);
        updateHeaderStates({E_COLUMN_ADD_TO_LIBRARY, E_COLUMN_REPLACE_IN_LIBRARY});
        break;
    default:
        break;
    }
}

void JSynchDialogWidget::onClickAddToLibrary(bool bChecked)
{
    disableorEnableAllRows(E_COLUMN_ADD_TO_LIBRARY, bChecked);
}

void JSynchDialogWidget::onClickReplaceOnTarvo(bool bChecked)
{
    disableorEnableAllRows(E_COLUMN_REPLACE_ON_TARVO, bChecked);
}

void JSynchDialogWidget::onClickReplaceinLibrary(bool bChecked)
{
    disableorEnableAllRows(E_COLUMN_REPLACE_IN_LIBRARY, bChecked);
}

void JSynchDialogWidget::disableorEnableAllRows(const E_COLUMN_HEADER& eCol, const bool& bChecked)
{
    for (const auto& owned : m_rows) {
        stRowData* row = owned.get();
        // Only rows whose box is enabled follow the header, except for add, whose box addRow
        // enables in every row. The same exclusions as for a single row apply.
        switch (eCol) {
        case E_COLUMN_REPLACE_IN_LIBRARY:
            if (!boxEnabled(row, E_COLUMN_REPLACE_IN_LIBRARY))
                break;
            setChoice(row, E_COLUMN_REPLACE_IN_LIBRARY, bChecked);
            if (bChecked) {
                if (row->bReplaceOnTarvo)
                    setChoice(row, E_COLUMN_REPLACE_ON_TARVO, false);
                if (row->bAddToLibrary)
                    setChoice(row, E_COLUMN_ADD_TO_LIBRARY, false);
            }
            break;
        case E_COLUMN_REPLACE_ON_TARVO:
            if (!boxEnabled(row, E_COLUMN_REPLACE_ON_TARVO))
                break;
            setChoice(row, E_COLUMN_REPLACE_ON_TARVO, bChecked);
            if (bChecked && row->bReplaceInLibrary)
                setChoice(row, E_COLUMN_REPLACE_IN_LIBRARY, false);
            break;
        case E_COLUMN_ADD_TO_LIBRARY:
            setChoice(row, E_COLUMN_ADD_TO_LIBRARY, bChecked);
            if (bChecked && row->bReplaceInLibrary)
                setChoice(row, E_COLUMN_REPLACE_IN_LIBRARY, false);
            break;
        }
    }
    // The recount can uncheck the header box again: a replace click when every replace box is
    // disabled leaves any false. With no rows, the header keeps the state its click gave it.
    if (!m_rows.empty())
        updateHeaderStates({E_COLUMN_ADD_TO_LIBRARY, E_COLUMN_REPLACE_ON_TARVO, E_COLUMN_REPLACE_IN_LIBRARY});
}

void JSynchDialogWidget::checkForLoopsWithSameName(stRowData* pRowData)
{
    // The warning checks other rows also marked to replace in the library, ignoring case, then
    // every loop of the other memory whether chosen or not. It warns at most once and changes no
    // choice.
    const QString name = pRowData->strLoopName;
    for (const auto& row : m_rows) {
        if (row.get() != pRowData && row->bReplaceInLibrary
            && row->strLoopName.compare(name, Qt::CaseInsensitive) == 0) {
            JPrompter::warning(nullptr, tr("Duplicate Names"),
                tr("There are more than one loop with name '%1' which you have selected for Replacing in "
                   "Library. Please rename the loops with a unique name if you wish to synchronize all the "
                   "loops.")
                    .arg(name));
            return;
        }
    }
    if (m_pOther == nullptr)
        return;
    for (const stLoop& loop : m_pOther->listLoops) {
        if (loop.strName.compare(name, Qt::CaseInsensitive) == 0) {
            JPrompter::warning(nullptr, tr("Duplicate Names found across Internal & External storage"),
                tr("More than one loop with name '%1' is detected in both Internal & External storage. "
                   "Please rename the loops with a unique name if you wish to synchronize all the loops.")
                    .arg(name));
            return;
        }
    }
}

void JSynchDialogWidget::onClickPreserveLoop(bool bChecked)
{
    // Preserving locations turns the new-list option on; unchecking it leaves that option alone.
    if (bChecked && m_pCreateList != nullptr && !m_pCreateList->isChecked())
        m_pCreateList->setChecked(true);
}

void JSynchDialogWidget::onClickInternalOrExternal(bool bChecked)
{
    // Switching to the other memory disables this widget entirely; m_bEnabled records the state.
    m_bEnabled = bChecked;
    setEnabled(bChecked);
}

void JSynchDialogWidget::onFinishedEditing(JSynchDialogWidget::stRowData* pRowData, QString strNewName)
{
    J_TRACE();
    // A row pointer that is not known is ignored.
    const auto it = m_mapRows.find(pRowData);
    if (it == m_mapRows.end())
        return;
    // The loop stored for the row, the row itself and every listing entry in that slot all take
    // the new name before renameSlot reads the listing.
    it->strName = strNewName;
    pRowData->strLoopName = strNewName;
    for (stLoop& listed : m_listing.listLoops) {
        if (listed.iLoopNumber == pRowData->iLoopNumber)
            listed.strName = strNewName;
    }

    const synchrename::E_RESULT result
        = synchrename::renameSlot(m_library, m_listing, m_bInternal, pRowData->iLoopNumber, strNewName);
    if (result == synchrename::E_RESULT::NotOnPedal) {
        // The library still takes the new name; the pedal keeps the old one until renamed again.
        J_LOG_WARNING("Rename of slot %d failed", pRowData->iLoopNumber);
        JPrompter::warning(nullptr, tr("Rename"),
            tr("The loop in slot %1 could not be renamed on the pedal.").arg(pRowData->iLoopNumber));
        return;
    }
    // Any other result than Renamed ends silently; loopRenamed is emitted only for a completed
    // rename.
    if (result != synchrename::E_RESULT::Renamed)
        return;
    Q_EMIT loopRenamed();
}

void JSynchDialogWidget::onScrollBarMoved(int iValue)
{
    Q_UNUSED(iValue);
    J_LOG_DEBUG("onScrollMoved");
    // Cell widgets scrolled into view are painted at once.
    if (m_pTable != nullptr)
        m_pTable->viewport()->update();
}

void JSynchDialogWidget::onTextChanged(QString strText)
{
    // Connected to the list-name field but does nothing; the name is read on demand through
    // tarvoListName.
    Q_UNUSED(strText);
}
