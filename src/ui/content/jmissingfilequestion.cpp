/*
 * Puts the missing-file question for one row and carries out the answer. ask returns the default
 * E_NOT_MISSING outcome when there is no model, the row is past the end, the row needs no local
 * file, or its file exists. Otherwise it offers Locate, Delete and Cancel. Locate opens a picker
 * in the lost file's folder and points the library row at the chosen file. Delete removes the row
 * through deleteops, and every other answer leaves the row as it is.
 */
#include "ui/content/jmissingfilequestion.h"

#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/content/ops/deleteops.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jsqltablemodel.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QTableView>

JMissingFileQuestion::JMissingFileQuestion(QWidget* pParent, JDatabaseManager& library)
    : m_pParent(pParent)
    , m_library(library)
{
}

JMissingFileQuestion::stOutcome JMissingFileQuestion::ask(JSqlTableModel* pModel, int iRow) const
{
    if (pModel == nullptr || iRow >= pModel->rowCount())
        return {};
    const stRowKind kind = pModel->rowKind(iRow);
    if (!kind.needsLocalFile() || localFileExists(kind.strFilePath))
        return {};
    const QSqlRecord record = pModel->record(iRow);
    const int id = record.value(QStringLiteral("id")).toInt();

    JPrompter::stPrompt prompt;
    prompt.eIcon = QMessageBox::Warning;
    prompt.strTitle = tr("File not found.");
    // The path is HTML-escaped because the prompt text carries bold markup around it.
    prompt.strText = tr("The file ") + QStringLiteral("<b>")
        + QStringLiteral("%1 ").arg(kind.strFilePath.toHtmlEscaped()) + QStringLiteral("</b>")
        + tr("could not be found. ") + tr("Would you like to locate the file or delete it from the library?");
    prompt.lstButtons = {tr("Locate"), tr("Delete"), tr("Cancel")};
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(m_pParent, prompt);

    // The answer is the index in lstButtons: 0 is Locate and 1 is Delete.
    if (answer.iButton == 0) {
        JPrompter::stFileRequest request;
        request.eMode = JPrompter::stFileRequest::Mode::OpenFile;
        request.strCaption = tr("Locate File");
        request.strFolder = QFileInfo(kind.strFilePath).absolutePath();
        request.strFilter = QStringLiteral("*.wav *.aif *.aiff *.ogg");
        const QStringList chosen = JPrompter::instance().files(m_pParent, request);
        if (chosen.isEmpty())
            return {E_OUTCOME::E_NONE_CHOSEN, -1, QString()};
        const QString path = chosen.first();
        // The new name is the chosen file's complete base name; for example, "/x/Beat.01.wav"
        // gives "Beat.01". When relocate fails, control falls through to E_LEFT.
        if (looprows::relocate(m_library, id, QFileInfo(path).completeBaseName(),
                QStringLiteral("Imported from ") + path, path))
            return {E_OUTCOME::E_LOCATED, id, path};
    } else if (answer.iButton == 1) {
        // Its rating, tags and options would be lost for good otherwise.
        deleteops::removeMissing(record, kind.bListRow);
        return {E_OUTCOME::E_DELETED, -1, QString()};
    }
    return {E_OUTCOME::E_LEFT, -1, QString()};
}
