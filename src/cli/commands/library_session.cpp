/*
 * Opens the user's library database for one command, treating a missing file as no error when only
 * reading.
 */
#include "cli/commands/library_session.h"

#include "core/paths.h"

#include <QFileInfo>

bool LibrarySession::open(E_OPEN eOpen, QString& strError)
{
    if (eOpen == E_OPEN::IfThere && !QFileInfo::exists(paths::databaseFile()))
        return true;
    if (!m_database.openDatabase(paths::databaseFile())) {
        strError = QStringLiteral("the library cannot be read: %1").arg(m_database.openErrorText());
        return false;
    }
    m_bOpen = true;
    return true;
}
