#include "cli/commands/library_session.h"

#include "core/paths.h"

#include <QFileInfo>

LibrarySession::~LibrarySession()
{
    if (dbm == &m_database)
        dbm = nullptr;
}

bool LibrarySession::open(E_OPEN eOpen, QString& strError)
{
    if (eOpen == E_OPEN::IfThere && !QFileInfo::exists(paths::databaseFile()))
        return true;
    if (!m_database.openDatabase(paths::databaseFile())) {
        strError = QStringLiteral("the library cannot be read: %1").arg(m_database.openErrorText());
        return false;
    }
    if (eOpen == E_OPEN::Create) {
        // Both exist already in every library but a new one.
        m_database.createTable(JDatabaseManager::E_TABLE_LISTS);
        m_database.createTable(JDatabaseManager::E_TABLE_LOOPS);
    }
    m_bOpen = true;
    dbm = &m_database;
    return true;
}
