#include "ui/undo/jcontentviewcommand.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/pedalmemory.h"
#include "device/slotdescription.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/tables/jcelledit.h"
#include "ui/tables/jloopdetails.h"
#include "ui/undo/pedalaudiofetch.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
bool isPedal(E_CONTENTTYPE eType)
{
    return eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
}

// The main window's contents are disabled while a command runs. Its direct children, not the
// window itself: a progress dialog opened meanwhile (reading from the pedal) is a child window
// and must stay usable.
class MainWindowDisabled {
public:
    MainWindowDisabled()
    {
        if (JShellServices* pServices = JShellServices::current())
            m_lstDisabled = pServices->greyContents(nullptr);
    }
    ~MainWindowDisabled() { shellservices::ungrey(m_lstDisabled); }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    const FocusKeeper m_focus; // first: back once the contents are given back
    QList<QPointer<QWidget>> m_lstDisabled;
};
} // namespace

JContentViewCommand::JContentViewCommand(
    JDatabaseManager& library, const stUndoRedoData& data, QUndoCommand* pParent)
    : QUndoCommand(pParent)
    , m_library(library)
    , m_data(data)
{
    m_data.bFirstRun = true;
    m_data.bRedo = true;
    if (m_data.eAction == E_EDIT_FIELD) {
        // The Edit menu says what Undo takes back, and on a pedal which slot it rewrites.
        QString text = QCoreApplication::translate("JContentViewCommand", "Edit %1").arg(m_data.strColumn);
        if (isPedal(m_data.eTargetType)) {
            const QSqlRecord row = looprows::read(m_library, m_data.iRowId);
            if (!row.isEmpty())
                text = QCoreApplication::translate("JContentViewCommand", "%1 on %2")
                           .arg(text,
                               pedalmemory::slotWords(m_data.eTargetType == E_CONTENT_INTERNAL,
                                   row.value(QStringLiteral("Loop #")).toInt()));
        }
        setText(text);
    }
}

JContentViewCommand::~JContentViewCommand() = default;

void JContentViewCommand::redo()
{
    J_TRACE();
    const MainWindowDisabled disabled;
    m_data.bRedo = true;
    if (m_data.eAction == E_MOVE_RECORDS)
        moveForward();
    else
        processUndoRedoAction(m_data.eAction);
}

void JContentViewCommand::undo()
{
    J_TRACE();
    const MainWindowDisabled disabled;
    m_data.bRedo = false;
    if (m_data.eAction == E_MOVE_RECORDS)
        moveBackward();
    else
        processUndoRedoAction(m_data.eAction);
}

void JContentViewCommand::processUndoRedoAction(E_ACTION /*eAction*/)
{
    switch (m_data.eAction) {
    case E_REMOVE_RECORDS:
        removeRecords();
        break;
    case E_ADD_RECORDS:
        addRecords();
        break;
    case E_COPY_RECORDS:
        copyRecords();
        break;
    case E_EDIT_FIELD:
        editField();
        break;
    case E_MOVE_RECORDS:
    case E_NONE:
        return;
    }
}

bool JContentViewCommand::removeRows(const QList<QSqlRecord>& lstRows, E_CONTENTTYPE eType)
{
    // A list keeps its slot rows, emptied; elsewhere the row goes.
    for (const QSqlRecord& row : lstRows) {
        const bool ok = eType == E_CONTENT_LIST
            ? looprows::update(m_library, looprows::emptiedSlot(row), looprows::whereListSlot(row))
            : looprows::removeById(m_library, row.value(QStringLiteral("id")).toInt());
        if (!ok)
            return false;
    }
    return true;
}

bool JContentViewCommand::insertRows(QList<QSqlRecord>& lstRows)
{
    // Each row keeps its new id: the next removal finds exactly this row, and the next insert
    // restores the same id.
    return looprows::insertAll(m_library, lstRows) == lstRows.size();
}

bool JContentViewCommand::writeSlots(const QList<QSqlRecord>& lstRows)
{
    for (const QSqlRecord& row : lstRows) {
        if (!looprows::update(m_library, row, looprows::whereListSlot(row)))
            return false;
    }
    return true;
}

// A step whose statements did not all succeed is rolled back whole (the transaction's guard) and
// leaves the stack: the library stays as it was, and a later undo or redo cannot act on rows this
// step never changed.
bool JContentViewCommand::finish(JTransaction& transaction, bool bAllDone)
{
    if (bAllDone && transaction.commit())
        return true;
    const QString error = m_library.lastError().text();
    J_LOG_WARNING("Step \"%s\" was not saved: %s", qUtf8Printable(text()), qUtf8Printable(error));
    setObsolete(true);
    JPrompter::warning(nullptr, QCoreApplication::translate("JContentViewCommand", "Not Saved"),
        QCoreApplication::translate(
            "JContentViewCommand", "The library could not save this change, so nothing of it was made: %1")
            .arg(error.isEmpty()
                    ? QCoreApplication::translate("JContentViewCommand", "the database refused it")
                    : error));
    return false;
}

void JContentViewCommand::removeRecords()
{
    JTransaction transaction(&m_library);
    if (finish(transaction, removeRows(m_data.lstRows, m_data.eTargetType)))
        m_data.eAction = E_ADD_RECORDS;
}

void JContentViewCommand::addRecords()
{
    JTransaction transaction(&m_library);
    bool ok = true;
    if (m_data.eTargetType == E_CONTENT_LIST) {
        for (const QSqlRecord& row : std::as_const(m_data.lstRows))
            ok = ok && looprows::update(m_library, row, looprows::whereListPlace(row));
    } else {
        ok = insertRows(m_data.lstRows);
    }
    if (finish(transaction, ok))
        m_data.eAction = E_REMOVE_RECORDS;
}

void JContentViewCommand::copyRecords()
{
    // The pedal's audio is fetched once, before the rows are written: the reads run behind a
    // progress dialog, outside the transaction.
    if (isPedal(m_data.eSourceType) && m_data.bFirstRun) {
        for (QSqlRecord& row : m_data.lstRows)
            pedalaudiofetch::fetch(m_library, row);
    }
    JTransaction transaction(&m_library);
    if (m_data.eTargetType == E_CONTENT_LIST) {
        if (!finish(transaction, writeSlots(m_data.lstRows)))
            return;
        m_data.lstSwap = m_data.lstPrevious;
        m_data.lstPrevious = m_data.lstRows;
        m_data.lstRows = m_data.lstSwap;
    } else {
        if (!finish(transaction, insertRows(m_data.lstRows)))
            return;
        m_data.eAction = E_REMOVE_RECORDS;
    }
    m_data.bFirstRun = false;
}

// Sources are taken away before the targets are written: in a move within one list whose
// source and target slots overlap, a target slot that was also a source then holds its moved
// loop, and every moved loop is kept (the rows are staged in the command already).
void JContentViewCommand::moveForward()
{
    J_TRACE();
    {
        JTransaction transaction(&m_library);
        bool ok = removeRows(m_data.lstSources, m_data.eSourceType);
        if (ok)
            ok = m_data.eTargetType == E_CONTENT_LIST ? writeSlots(m_data.lstRows)
                                                      : insertRows(m_data.lstRows);
        finish(transaction, ok);
    }
}

// The mirror image: the targets get back what they held, then the sources theirs.
void JContentViewCommand::moveBackward()
{
    J_TRACE();
    {
        JTransaction transaction(&m_library);
        bool ok = true;
        if (m_data.eTargetType == E_CONTENT_LIST) {
            ok = writeSlots(m_data.lstPrevious);
        } else {
            for (const QSqlRecord& row : std::as_const(m_data.lstRows))
                ok = ok && looprows::removeById(m_library, row.value(QStringLiteral("id")).toInt());
        }
        if (ok)
            ok = m_data.eSourceType == E_CONTENT_LIST ? writeSlots(m_data.lstSources)
                                                      : insertRows(m_data.lstSources);
        finish(transaction, ok);
    }
}

void JContentViewCommand::editField()
{
    stCellEdit edit;
    edit.eContentType = m_data.eTargetType;
    edit.iRowId = m_data.iRowId;
    edit.strColumn = m_data.strColumn;
    edit.strOldGuid = m_data.strOldGuid;
    edit.strNewGuid = m_data.strNewGuid;
    edit.varOldValue = m_data.varOldValue;
    edit.varNewValue = m_data.varNewValue;
    edit.pLibrary = &m_library;
    applyCellEdit(edit);
    if (isPedal(m_data.eTargetType)) {
        // The pedal's description is built from the row as stored now; without it there is
        // nothing to build from, and the pedal is left as it is.
        const QSqlRecord row = looprows::read(m_library, m_data.iRowId);
        if (row.isEmpty()) {
            J_LOG_WARNING(
                "Row %d could not be read again; the pedal's description is not rewritten", m_data.iRowId);
        } else {
            stDeviceData memory;
            loopdetails::fillDetails(row, memory);
            memory.bInternal = m_data.eTargetType == E_CONTENT_INTERNAL;
            SnapshotStore store = writesettings::snapshotStore(QStringLiteral("edit"));
            if (!memory.listLoops.isEmpty()
                && !slotdescription::rewrite(JDeviceInterface::GetInstance(), memory,
                    memory.listLoops.first(), slotdescription::E_PATCH, store, writesettings::verifyMode()))
                J_LOG_WARNING("The description of slot %d was not written to the pedal",
                    memory.listLoops.first().iLoopNumber);
        }
    }
    std::swap(m_data.varOldValue, m_data.varNewValue);
    if (!m_data.strNewGuid.isEmpty())
        std::swap(m_data.strOldGuid, m_data.strNewGuid);
}
