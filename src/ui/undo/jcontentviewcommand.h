#pragma once

#include "ui/tables/jcontenttype.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <functional>

class JDatabaseManager;
class JTransaction;

// One undoable change of rows of the loops table made in the content pane: files imported,
// loops pasted or dropped into the library or a list, rows deleted or slots emptied, and single
// cells edited. Pushing it performs it; after every execution its action turns into the
// opposite, so undo and redo run the same code. A move has its own forward and backward code.
class JContentViewCommand : public QUndoCommand {
public:
    enum E_ACTION {
        E_NONE = 0,
        E_REMOVE_RECORDS = 1,
        E_ADD_RECORDS = 2,
        E_COPY_RECORDS = 3,
        E_MOVE_RECORDS = 4,
        E_EDIT_FIELD = 5,
    };

    struct stUndoRedoData {
        E_ACTION eAction = E_NONE;
        QList<QSqlRecord> lstSources; // move: the rows to take away from the source view
        QList<QSqlRecord> lstPrevious; // copy or move into a list: the target slots as they were
        QList<QSqlRecord> lstRows; // the rows to insert, write or remove (ids filled in by inserts)
        QList<QSqlRecord> lstSwap;
        E_CONTENTTYPE eSourceType = E_CONTENT_NONE;
        E_CONTENTTYPE eTargetType = E_CONTENT_NONE;
        qint32 iRowId = -1;
        QString strColumn;
        QString strOldGuid;
        QString strNewGuid;
        QVariant varOldValue;
        QVariant varNewValue;
        bool bFirstRun = true;
        bool bRedo = true;
    };

    // The step's rows live in `library`.
    JContentViewCommand(
        JDatabaseManager& library, const stUndoRedoData& data, QUndoCommand* pParent = nullptr);
    ~JContentViewCommand() override;

    void undo() override;
    void redo() override;
    // Performs the current action (remove, add, copy, edit) and turns it into its opposite.
    void processUndoRedoAction(E_ACTION eAction);

    const stUndoRedoData& data() const { return m_data; }

private:
    void removeRecords();
    void addRecords();
    void copyRecords();
    void moveForward();
    void moveBackward();
    void editField();
    // Each is false as soon as one statement fails.
    bool removeRows(const QList<QSqlRecord>& lstRows, E_CONTENTTYPE eType);
    bool insertRows(QList<QSqlRecord>& lstRows);
    bool writeSlots(const QList<QSqlRecord>& lstRows);
    // Commits when every statement succeeded; otherwise rolls back, says so and leaves the stack.
    bool finish(JTransaction& transaction, bool bAllDone);

    JDatabaseManager& m_library;
    stUndoRedoData m_data;
};
