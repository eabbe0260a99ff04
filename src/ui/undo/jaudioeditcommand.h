#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QUndoCommand>

#include <functional>

// One audio edit (normalize, attenuate, multiply, Match Loudness, Smooth Loop Join) as one undo
// step. Pushed after the edit is done: its first redo does nothing.
//
// A library or list loop's file: the other version stays beside it under a hidden name, and
// undo and redo swap the two; when the step leaves the stack the version not in use goes to the
// desktop's trash. A pedal loop: undo writes the slot's audio as the edit's snapshot kept it
// back through the safe slot write (redo the edited audio), and the loop's working copy follows.
class JDatabaseManager;

class JAudioEditCommand : public QUndoCommand {
public:
    struct stChange {
        QString strName; // the loop's name, for texts
        // The row's columns the edit changed, before and after it (id included). A row the
        // edit added (saved as a new loop) has an empty `before` and its whole row in `after`.
        QSqlRecord before;
        QSqlRecord after;
        // A library or list loop: its file and the hidden name of the other version.
        QString strFile;
        QString strKept;
        // A pedal loop: its slot, the working copy the waveform plays, and a local copy of the
        // slot's audio in the other state (first the old audio, out of the edit's snapshot).
        bool bPedal = false;
        QString strDeviceName;
        bool bInternal = true;
        int iSlot = 0;
        QString strWorking;
        QString strOther;
    };
    // Told after every undo and redo (the views re-read, the selection published again).
    using Changed = std::function<void(const QString& strStatus)>;

    // The rows changed live in `library`.
    JAudioEditCommand(
        JDatabaseManager& library, const QString& strText, QList<stChange> lstChanges, Changed changed);
    ~JAudioEditCommand() override;

    void undo() override;
    void redo() override;

    const QList<stChange>& changes() const { return m_lstChanges; }
    bool isDone() const { return m_bDone; }

    // The columns an audio edit changes in a row.
    static QSqlRecord editedColumns(const QSqlRecord& row);
    // Where a pedal loop's copies for undo are kept (inside the private working folder).
    static QString keepFolder();
    // A pedal loop's change: its slot, the slot's old audio taken from the edit's snapshot set,
    // and the working copy that now holds the new audio (copied first when the row has none of
    // its own). False when the snapshot holds no audio for the slot.
    static bool pedalChange(stChange& change, const QSqlRecord& before, const QSqlRecord& after,
        const QString& strSnapshotFolder, const QString& strWorking);

private:
    void apply(bool bForward);
    bool applyLibrary(stChange& change, bool bForward);
    bool applyPedal(stChange& change, bool bForward, QString& strWhy);

    JDatabaseManager& m_library;

    QList<stChange> m_lstChanges;
    Changed m_changed;
    bool m_bDone = true;
    bool m_bFirstRedo = true;
};
