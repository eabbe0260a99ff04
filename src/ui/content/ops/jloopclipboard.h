#pragma once

#include "ui/tables/jcontenttype.h"

#include <QList>
#include <QObject>
#include <QSqlRecord>

class QWidget;

// The one clipboard of loops: full rows of the loops table, copied or cut in a table view, and
// the content type they came from. The rows are snapshots; cutting changes nothing until the
// rows are pasted.
class JLoopClipboard : public QObject {
    Q_OBJECT
public:
    enum E_MODE { E_NOTHING = 0, E_COPIED = 1, E_CUT = 2 };
    using CopyFunction = bool (*)(QList<QSqlRecord>&, QWidget*);
    using PasteFunction = bool (*)(QList<QSqlRecord>, E_CONTENTTYPE, QWidget*, int);

    static JLoopClipboard* instance();

    // `fn` fills the records from `pView` (replacing them); a null `fn` does nothing.
    void copy(CopyFunction fn, QWidget* pView);
    void cut(CopyFunction fn, QWidget* pView);
    // Hands a copy of the records, their content type, the target view and row to `fn`.
    void paste(PasteFunction fn, QWidget* pView, int iRow);
    // Empties the records; the content type and mode stay.
    void clear();
    // Sets the records directly (a copy made elsewhere).
    void set(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource, E_MODE eMode);

    bool isClipboardEmpty() const { return m_lstRecords.isEmpty(); }
    int clipMode() const { return m_eMode; }
    E_CONTENTTYPE contentType() const { return m_eSource; }
    const QList<QSqlRecord>& records() const { return m_lstRecords; }

    // Into the library only loops of a pedal memory are pasted.
    bool canPasteInto(E_CONTENTTYPE eTarget) const;

private:
    JLoopClipboard() = default;
    void take(CopyFunction fn, QWidget* pView, E_MODE eMode);

    E_CONTENTTYPE m_eSource = E_CONTENT_NONE;
    QList<QSqlRecord> m_lstRecords;
    E_MODE m_eMode = E_NOTHING;
};
