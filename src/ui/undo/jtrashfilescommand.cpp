#include "ui/undo/jtrashfilescommand.h"

#include "core/logging.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
QString undoText(int iRows)
{
    return iRows == 1
        ? QCoreApplication::translate("JTrashFilesCommand", "Delete 1 loop (its file is in the trash)")
        : QCoreApplication::translate("JTrashFilesCommand", "Delete %1 loops (their files are in the trash)")
              .arg(iRows);
}

// The trash keeps "<trash>/files/NAME" with its description in "<trash>/info/NAME.trashinfo";
// a file taken back leaves no description behind.
void forgetTrashInfo(const QString& strTrashPath)
{
    const QFileInfo trashed(strTrashPath);
    QDir folder = trashed.dir();
    if (folder.dirName() != QLatin1StringView("files") || !folder.cdUp())
        return;
    QFile::remove(
        folder.filePath(QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo")));
}
} // namespace

JTrashFilesCommand::JTrashFilesCommand(
    JDatabaseManager& library, const QList<QSqlRecord>& lstRows, QUndoCommand* pParent)
    : QUndoCommand(pParent)
{
    JContentViewCommand::stUndoRedoData data;
    data.eAction = JContentViewCommand::E_REMOVE_RECORDS;
    data.eSourceType = E_CONTENT_NONE;
    data.eTargetType = E_CONTENT_LIBRARY;
    data.lstRows = lstRows;
    // A child: the stack runs it after this command's own redo and before its own undo.
    new JContentViewCommand(library, data, this);
    for (const QSqlRecord& row : lstRows) {
        const QString path = row.value(QStringLiteral("filepath")).toString();
        const bool known = std::any_of(
            m_lstFiles.cbegin(), m_lstFiles.cend(), [&](const stFile& file) { return file.strPath == path; });
        if (!path.isEmpty() && !known)
            m_lstFiles << stFile {path, QString(), E_FILE_STATE::E_NONE};
    }
    setText(undoText(static_cast<int>(lstRows.size())));
}

JTrashFilesCommand::~JTrashFilesCommand() = default;

void JTrashFilesCommand::redo()
{
    J_TRACE();
    removeFiles();
    QUndoCommand::redo();
}

void JTrashFilesCommand::undo()
{
    J_TRACE();
    // Files first: the rows come back pointing at files that are there again.
    restoreFiles();
    QUndoCommand::undo();
}

void JTrashFilesCommand::removeFiles()
{
    // The home trash lives in the data folder, which a fresh account may not have yet; without
    // it every file would be deleted for good.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (stFile& file : m_lstFiles) {
        file.strTrashPath.clear();
        if (!QFileInfo::exists(file.strPath)) {
            file.eState = E_FILE_STATE::E_NONE;
            continue;
        }
        QString trashed;
        if (QFile::moveToTrash(file.strPath, &trashed)) {
            file.strTrashPath = trashed;
            file.eState = E_FILE_STATE::E_TRASHED;
        } else if (QFile::remove(file.strPath)) {
            J_LOG_DEBUG("No trash for %s: deleted", qUtf8Printable(file.strPath));
            file.eState = E_FILE_STATE::E_DELETED;
        } else {
            J_LOG_WARNING("Could not remove %s", qUtf8Printable(file.strPath));
            file.eState = E_FILE_STATE::E_KEPT;
        }
    }
}

void JTrashFilesCommand::restoreFiles()
{
    for (const stFile& file : std::as_const(m_lstFiles)) {
        if (file.eState != E_FILE_STATE::E_TRASHED)
            continue;
        // Something new at the old place is never overwritten; the file then stays in the trash.
        if (QFileInfo::exists(file.strPath) || !QFileInfo::exists(file.strTrashPath)
            || !QDir().mkpath(QFileInfo(file.strPath).absolutePath())
            || !QFile::rename(file.strTrashPath, file.strPath)) {
            J_LOG_WARNING("%s stays in the trash", qUtf8Printable(file.strTrashPath));
            continue;
        }
        forgetTrashInfo(file.strTrashPath);
    }
}
