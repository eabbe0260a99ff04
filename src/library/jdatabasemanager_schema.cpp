#include "library/jdatabasemanager.h"

#include "core/logging.h"

#include <QSqlQuery>

// What the library file must be before anything else reads it: readable, not damaged, and in
// the format this version writes, brought up to it when it is older.

// Reads the file before anything writes to it: a damaged or foreign file is reported and left
// exactly as it is.
bool JDatabaseManager::checkReadable(QSqlDatabase& db)
{
    QSqlQuery query(db);
    QString problem;
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        // A file that cannot be read now is not a damaged file: the advice to move a healthy
        // library away would lose it from view.
        if (const QString cause = accessProblem(query.lastError()); !cause.isEmpty()) {
            m_strOpenError = cause;
            J_LOG_WARNING("SqlError: %s", qUtf8Printable(query.lastError().text()));
            return false;
        }
        problem = query.lastError().text();
    } else {
        problem = checkFindings(query);
    }
    if (problem.isEmpty())
        return true;
    m_strOpenError = tr("The library file %1 is damaged or is not a Loopdesk library (%2). It has "
                        "been left unchanged; move it away to start with a new library.")
                         .arg(m_strPath, problem.trimmed());
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(problem));
    return false;
}

QString JDatabaseManager::checkFindings(QSqlQuery& query)
{
    QStringList findings;
    while (query.next())
        findings << query.value(0).toString();
    if (findings == QStringList {QStringLiteral("ok")})
        return {};
    return findings.isEmpty() ? tr("the integrity check gave no answer")
                              : findings.mid(0, 3).join(QStringLiteral("; "));
}

bool JDatabaseManager::applySchemaVersion(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        m_strOpenError
            = tr("The library file %1 could not be read: %2").arg(m_strPath, query.lastError().text());
        return false;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion) {
        m_strOpenError = tr("The library file %1 was written by a newer version of Loopdesk "
                            "(format %2; this version knows format %3). It has been left unchanged.")
                             .arg(m_strPath)
                             .arg(version)
                             .arg(kSchemaVersion);
        return false;
    }
    if (m_bReadOnly)
        return true;
    // Before the journal mode: a file that cannot be brought up to date stays byte for byte.
    if (version < kSchemaVersion && !migrate(db, version)) {
        m_strOpenError = tr("The library file %1 could not be brought up to date (%2). It has been left "
                            "unchanged.")
                             .arg(m_strPath, m_strMigrateError);
        return false;
    }
    // WAL lets worker threads read while the GUI thread writes; a failure here only costs speed.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(query.lastError().text()));
    return true;
}

// Every step from an earlier format, in one transaction: a file is either brought up to date
// whole or left as it was. Format 0 is a file nobody marked (a new file, or one from before the
// formats were counted), format 1 the two tables as their first users made them, perhaps
// without the indexes; format 2 adds the indexes the window's filling and sorting read by.
bool JDatabaseManager::migrate(QSqlDatabase& db, int iFrom)
{
    J_LOG_DEBUG("Library format %d -> %d", iFrom, kSchemaVersion);
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    const auto run = [&](const QString& text) {
        if (query.exec(text))
            return true;
        m_strMigrateError = query.lastError().text();
        J_LOG_WARNING(
            "SqlError: %s (statement: %s)", qUtf8Printable(query.lastError().text()), qUtf8Printable(text));
        return false;
    };
    const auto hasTable = [&](const QString& name) {
        QSqlQuery probe(db);
        probe.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
        probe.addBindValue(name);
        return probe.exec() && probe.next();
    };
    bool ok = (hasTable(QStringLiteral("tarvolists")) || run(kCreateListsTable))
        && (hasTable(QStringLiteral("loops")) || run(kCreateLoopsTable));
    for (const char* index : {"CREATE INDEX IF NOT EXISTS loops_library_name ON loops (inlibrary, Name)",
             "CREATE INDEX IF NOT EXISTS loops_list_slot ON loops (tarvolistid, \"Loop #\")",
             "CREATE INDEX IF NOT EXISTS loops_device_slot ON loops (deviceid, storagepath, \"Loop #\")"})
        ok = ok && run(QString::fromLatin1(index));
    ok = ok && run(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    query.finish();
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}
