/*
 * Keeps one process-wide clipboard of loop rows. Copy and cut both go through take, which lets the
 * caller's function fill the rows from a view and records the view's content type and the mode.
 * Paste hands a copy of the stored rows and their source type to the caller's function, and
 * canPasteInto decides the target.
 */
#include "ui/content/ops/jloopclipboard.h"

#include "core/logging.h"
#include "ui/tables/jtableview.h"

JLoopClipboard* JLoopClipboard::instance()
{
    // Lives until the process ends, like the toolbar actions that reach it.
    static JLoopClipboard clipboard;
    return &clipboard;
}

void JLoopClipboard::take(CopyFunction fn, QWidget* pView, E_MODE eMode)
{
    J_TRACE();
    if (fn == nullptr)
        return;
    // Only a JTableView gives a content type; for any other widget the previous source type stays.
    if (auto* pTable = qobject_cast<JTableView*>(pView))
        m_eSource = pTable->contentType();
    // The rows are filled into a local list and then replace the stored ones as a whole; fn's
    // return value is not looked at.
    QList<QSqlRecord> records;
    fn(records, pView);
    m_lstRecords = records;
    m_eMode = eMode;
}

void JLoopClipboard::copy(CopyFunction fn, QWidget* pView)
{
    take(fn, pView, E_COPIED);
}

void JLoopClipboard::cut(CopyFunction fn, QWidget* pView)
{
    take(fn, pView, E_CUT);
}

void JLoopClipboard::paste(PasteFunction fn, QWidget* pView, int iRow)
{
    J_TRACE();
    if (fn != nullptr)
        fn(m_lstRecords, m_eSource, pView, iRow);
}

void JLoopClipboard::clear()
{
    m_lstRecords.clear();
}

void JLoopClipboard::set(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource, E_MODE eMode)
{
    m_lstRecords = lstRecords;
    m_eSource = eSource;
    m_eMode = eMode;
}

bool JLoopClipboard::canPasteInto(E_CONTENTTYPE eTarget) const
{
    if (m_lstRecords.isEmpty())
        return false;
    // Library to library and list to library are refused; rows from any other source may go into
    // the library, and any non-empty rows may go into any other target.
    return !(eTarget == E_CONTENT_LIBRARY && (m_eSource == E_CONTENT_LIBRARY || m_eSource == E_CONTENT_LIST));
}
