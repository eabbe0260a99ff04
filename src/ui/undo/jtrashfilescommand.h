#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QUndoCommand>

class JDatabaseManager;

// Library rows deleted together with their audio files. The files go to the desktop's trash
// (deleted outright only where the trash cannot take them), then the rows are removed as an
// ordinary row removal; undo takes the files back out of the trash to where they were and
// restores the rows with their ids.
class JTrashFilesCommand : public QUndoCommand {
public:
    enum class E_FILE_STATE {
        E_NONE, // no file was there
        E_TRASHED, // in the trash, at strTrashPath
        E_DELETED, // no trash for it: gone for good
        E_KEPT, // neither moved nor deleted: still on the disk
    };
    struct stFile {
        QString strPath;
        QString strTrashPath;
        E_FILE_STATE eState = E_FILE_STATE::E_NONE;
    };

    JTrashFilesCommand(
        JDatabaseManager& library, const QList<QSqlRecord>& lstRows, QUndoCommand* pParent = nullptr);
    ~JTrashFilesCommand() override;

    void undo() override;
    void redo() override;

    // Each distinct file of the rows and what the last execution did with it.
    const QList<stFile>& files() const { return m_lstFiles; }

private:
    void removeFiles();
    void restoreFiles();

    QList<stFile> m_lstFiles;
};
