#pragma once

#include "ui/resource/jtarvolist.h"

#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QUndoCommand>

class JResourceView;

// An undoable edit of the user's lists on the main window's undo stack: rename, create, delete or
// duplicate. Pushing performs it (the first redo). Commands call plain operations of the pane and
// never merge.
//
// Keys stay put: a create or duplicate redone after an undo shows the same entry under the key
// its first redo obtained, so rename commands pushed after it still apply to the right row. An
// entry shown again stores its own colour. Entries are held through guarded pointers, and the
// pane deletes a hidden entry once no command holds it.
class JResourceViewCommand : public QUndoCommand {
public:
    struct stUndoData {
        qint32 iKey = -1; // the list's key in `tarvolists`; -1 lets the database choose
        QString strName; // the name to apply on redo, or to re-create the list with
        QString strOldName; // the name to restore on undo of a rename
        QList<QSqlRecord> lstRecords; // the slot rows of a removed list, as they were
    };
    enum E_COMMAND_TYPE { E_RENAME = 0, E_CREATE = 1, E_DELETE = 2, E_DUPLICATE = 3 };

    // The command of `eType`, for `pTarvoList` (null for a create).
    static JResourceViewCommand* create(
        JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType);
    // Builds the command and pushes it onto the pane's undo stack (which performs it).
    static void push(
        JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType);

    ~JResourceViewCommand() override;

    E_COMMAND_TYPE type() const { return m_eType; }
    const stUndoData& undoData() const { return m_data; }
    JTarvoList* entry() const { return m_pEntry; }
    JTarvoList* copyEntry() const { return m_pCopy; }
    int widgetIndex() const { return m_iWidgetIndex; }

protected:
    JResourceViewCommand(
        JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType);

    // The main window takes no input while a list edit runs.
    class Busy {
    public:
        explicit Busy(JResourceView* pPane);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<JResourceView> m_pPane;
        bool m_bWasEnabled = false;
    };

    void setEntry(JTarvoList* pEntry);
    void setCopy(JTarvoList* pCopy);
    // Shows the entry again (or a new one) at the widget index and stores the list with the
    // slot rows kept in the undo data; false when nothing was stored.
    bool recreate();
    // Takes the entry out, keeping its slot rows in the undo data for a later recreate().
    void remove(JTarvoList* pEntry);

    QPointer<JResourceView> m_pPane;
    QPointer<JTarvoList> m_pEntry;
    QPointer<JTarvoList> m_pCopy;
    stUndoData m_data;
    E_COMMAND_TYPE m_eType;
    int m_iWidgetIndex = -1;
};
