/*
 * Owns the SQLite library file and runs its statements. The thread that opens it uses the named
 * main connection, and every other thread gets its own connection, opened lazily by database() and
 * removed when that thread finishes. exec() binds values in order and records any failure per
 * thread for lastError(); the row and record helpers build their statements on top of it. Changes
 * passed to announce() are held while the calling thread has a transaction open and are sent at
 * its outermost commit. Changes from other threads reach the changed signal through a queue on the
 * manager's own thread.
 */
#include "library/jdatabasemanager.h"

#include "core/logging.h"
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QStorageInfo>
#include <QThread>

#include <QUrl>
#include <mutex>
#include <utility>

JDatabaseManager* dbm = nullptr;

const QString JDatabaseManager::kConnectionName = QStringLiteral("Loopdesk");

// Column order matters: insertRow for lists supplies id, color and name by position.
const QString JDatabaseManager::kCreateListsTable = QStringLiteral(
    "CREATE TABLE tarvolists (id INTEGER PRIMARY KEY, color INTEGER(1) NOT NULL, name VARCHAR(30) "
    "NOT NULL)");

// insertRow for loops passes NULL for id and then one bound value per further column in this
// order, so callers' value lists must follow it. isvalid, inlibrary and storagepath accept only
// the texts listed in their CHECKs.
const QString JDatabaseManager::kCreateLoopsTable = QStringLiteral(
    "CREATE TABLE loops (id INTEGER PRIMARY KEY, tarvolistid INTEGER, isvalid VARCHAR NOT NULL "
    "CHECK(isvalid='true' OR isvalid='false'), deviceid VARCHAR, devicename VARCHAR, storagepath "
    "VARCHAR CHECK(storagepath='internal' OR storagepath='external' OR storagepath IS NULL), "
    "inlibrary VARCHAR NOT NULL CHECK(inlibrary='true' OR inlibrary='false'), 'Loop #' INTEGER, "
    "Name VARCHAR(30), Length TIME, Rating INTEGER(1), Description VARCHAR(30), Artist "
    "VARCHAR(30), Genre VARCHAR(30), Tags VARCHAR(30), StopMode VARCHAR, RhythmType VARCHAR, "
    "bpMeasure INTEGER, bpMinute INTEGER, isReversed BOOL, isLoop BOOL, settingsVersion INTEGER, "
    "audioVersion INTEGER, guidoriginal VARCHAR, guidpatch VARCHAR, guidphrase VARCHAR, "
    "filechecksum INTEGER, propchecksum INTEGER, temppath VARCHAR(256), filepath VARCHAR(256))");

namespace {
const QString kUserName = QStringLiteral("Loopdesk");
const QString kPassword = QStringLiteral("pwx@957");
const QString kConnectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
// Less free space than this on the library's disk, and a read that fails is the disk's doing.
constexpr qint64 kFullDiskBytes = 1024 * 1024;

// Kept per thread, so a failure on one worker's connection never shows up in another thread's
// lastError().
thread_local QSqlError t_lastError;
// The calling thread's open transactions and the changes they made, announced at the commit.
thread_local int t_transactionDepth = 0;
thread_local QList<stLibraryChange> t_pendingChanges;

// Merges a change into the held list, keeping one entry per owner as sameOwner decides, with each
// row id added once. For example, holding rows {3} and then {3,5} for the same owner leaves one
// entry with {3,5}.
void hold(QList<stLibraryChange>& pending, const stLibraryChange& change)
{
    for (stLibraryChange& held : pending) {
        if (!held.sameOwner(change))
            continue;
        for (int id : change.lstRowIds) {
            if (!held.lstRowIds.contains(id))
                held.lstRowIds << id;
        }
        return;
    }
    pending << change;
}

// E_TABLE_QUERY has no table and gives an empty name; updateRow and deleteRow branch on it before
// building any SQL.
QString tableName(JDatabaseManager::E_TABLETYPE eType)
{
    switch (eType) {
    case JDatabaseManager::E_TABLE_LISTS:
        return QStringLiteral("tarvolists");
    case JDatabaseManager::E_TABLE_LOOPS:
        return QStringLiteral("loops");
    case JDatabaseManager::E_TABLE_QUERY:
        break;
    }
    return QString();
}

// Only these two names may reach the driver-built statements in updateRecord and deleteRecord,
// because the table name goes into the SQL text unbound.
bool isKnownTable(const QString& strTable)
{
    return strTable == QLatin1StringView("loops") || strTable == QLatin1StringView("tarvolists");
}

QString describeValues(const QVariantList& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('[') + v.toString() + QLatin1Char(']'));
    return parts.join(QLatin1Char(','));
}
} // namespace

JDatabaseManager::JDatabaseManager(QObject* pParent)
    : QObject(pParent)
{
    qRegisterMetaType<stLibraryChange>();
}

JDatabaseManager::~JDatabaseManager() = default;

// The thread that opened the database, or any thread before that, uses the plain name. Other
// threads get the name plus a dash and their thread id in hex, so id 0x1a2b gives the suffix
// -1a2b, which means one connection per thread.
QString JDatabaseManager::connectionNameForThisThread() const
{
    const Qt::HANDLE self = QThread::currentThreadId();
    if (m_ownerThread == nullptr || self == m_ownerThread)
        return kConnectionName;
    return kConnectionName + QStringLiteral("-%1").arg(reinterpret_cast<quintptr>(self), 0, 16);
}

bool JDatabaseManager::openDatabase()
{
    J_TRACE();
    QDir().mkpath(paths::libraryFolder());
    return openDatabase(paths::databaseFile());
}

bool JDatabaseManager::openDatabase(const QString& strPath)
{
    J_TRACE();
    // The opening thread becomes the owner of the plain-named connection, even when that
    // connection is already open.
    m_ownerThread = QThread::currentThreadId();
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase existing = QSqlDatabase::database(kConnectionName, false);
        if (existing.isValid() && existing.isOpen())
            return true;
    }
    QSqlDatabase db = QSqlDatabase::contains(kConnectionName)
        ? QSqlDatabase::database(kConnectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    m_strPath = QDir::toNativeSeparators(strPath);
    m_strOpenError.clear();
    J_LOG_DEBUG("Database path is: %s", qUtf8Printable(m_strPath));
    // A library on a disk that can only be read is read as it is: nothing could be written
    // beside it (SQLite's shared-memory file of a WAL database included), and nothing writes it.
    const QStorageInfo disk(QFileInfo(m_strPath).absolutePath());
    // Read-only mode needs an existing file; without one, the normal open path is taken.
    m_bReadOnly = disk.isValid() && disk.isReadOnly() && QFileInfo::exists(m_strPath);
    configure(db);
    if (!db.open(kUserName, kPassword)) {
        m_strOpenError
            = tr("The library file %1 could not be opened: %2").arg(m_strPath, db.lastError().text());
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
        return false;
    }
    // If the file opens but is unreadable or its schema cannot be applied, the connection is
    // closed again, so the library counts as not open.
    if (!checkReadable(db) || !applySchemaVersion(db)) {
        db.close();
        return false;
    }
    return true;
}

// Used for the main connection and for each thread's own, so every connection opens the same file
// the same way.
void JDatabaseManager::configure(QSqlDatabase& db) const
{
    if (m_bReadOnly) {
        // In a file URI, immutable=1 tells SQLite the file cannot change, so it takes no locks and
        // writes nothing beside it. OPEN_URI makes the driver read the name as such a URI.
        QUrl url = QUrl::fromLocalFile(QFileInfo(m_strPath).absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString());
        db.setConnectOptions(kConnectOptions + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(m_strPath);
        db.setConnectOptions(kConnectOptions);
    }
    db.setUserName(kUserName);
    db.setPassword(kPassword);
}

QString JDatabaseManager::accessProblem(const QSqlError& error) const
{
    // SQLite's primary result codes: what the file is, against what stands in the way.
    constexpr int kBusy = 5;
    constexpr int kLocked = 6;
    constexpr int kCorrupt = 11;
    constexpr int kFull = 13;
    constexpr int kNotADatabase = 26;
    // Extended result codes keep the primary code in the low byte: 517 & 0xff = 5, which is busy.
    // A code that is not numeric reads as 0 and matches no case.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // Corrupt or not a database means the file itself is bad, and the empty text tells the caller
    // that no outside cause was found.
    if (code == kCorrupt || code == kNotADatabase)
        return {};
    const QStorageInfo disk(QFileInfo(m_strPath).absolutePath());
    // Checked in this order: a read-only disk first, then a full one, then a lock. A full
    // read-only disk is therefore reported as read-only.
    if (disk.isValid() && disk.isReadOnly())
        return tr("The library file %1 is on a disk that can only be read, and Loopdesk could not read it "
                  "there (%2). It has been left unchanged.")
            .arg(m_strPath, error.text());
    // A disk with less than 1 MiB free counts as full even when SQLite gave another code.
    if (code == kFull || (disk.isValid() && disk.bytesAvailable() < kFullDiskBytes))
        return tr("The disk holding the library file %1 is full. Free some space on it and start again; "
                  "the library has been left unchanged.")
            .arg(m_strPath);
    if (code == kBusy || code == kLocked)
        return tr("The library file %1 is locked by another program. Close that program and start again; "
                  "the library has been left unchanged.")
            .arg(m_strPath);
    return tr("The library file %1 could not be read (%2). It has been left unchanged.")
        .arg(m_strPath, error.text());
}

void JDatabaseManager::closeDatabase()
{
    J_TRACE();
    if (!QSqlDatabase::contains(kConnectionName))
        return;
    {
        // Scoped so that no QSqlDatabase copy is alive when removeDatabase runs, which Qt would
        // otherwise warn about as still in use.
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

QString JDatabaseManager::databasePath() const
{
    return m_strPath;
}

QString JDatabaseManager::openErrorText() const
{
    return m_strOpenError;
}

QSqlDatabase JDatabaseManager::database() const
{
    const QString name = connectionNameForThisThread();
    if (name == kConnectionName) {
        if (!QSqlDatabase::contains(name))
            return QSqlDatabase();
        // A file found unusable at start-up is never reopened behind the user's back.
        return QSqlDatabase::database(name, m_strOpenError.isEmpty());
    }
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, true);
    // No path means openDatabase has not run; an open error means the file was found unusable, and
    // worker threads are refused it too.
    if (m_strPath.isEmpty() || !m_strOpenError.isEmpty())
        return QSqlDatabase();
    // A worker's connection gets the same configure() settings as the main one, including the
    // read-only URI.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    configure(db);
    // An open failure is only logged: the handle is still returned, and exec() then reports the
    // library as not open.
    if (!db.open(kUserName, kPassword))
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
    // The connection dies with its thread: a worker needs to know nothing of it.
    if (QThread* pThread = QThread::currentThread())
        QObject::connect(
            pThread, &QThread::finished, pThread, [name] { removeConnection(name); }, Qt::DirectConnection);
    return db;
}

void JDatabaseManager::releaseThreadConnection()
{
    const QString name = connectionNameForThisThread();
    if (name != kConnectionName)
        removeConnection(name);
}

void JDatabaseManager::removeConnection(const QString& strName)
{
    if (!QSqlDatabase::contains(strName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(strName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(strName);
}

QSqlError JDatabaseManager::lastError() const
{
    // A failure recorded by this thread wins; exec() clears it on each call, so it belongs to the
    // thread's latest statement.
    if (t_lastError.isValid())
        return t_lastError;
    return database().lastError();
}

void JDatabaseManager::setLastError(const QSqlError& error) const
{
    t_lastError = error;
}

bool JDatabaseManager::isOpen() const
{
    const QSqlDatabase db = database();
    return db.isValid() && db.isOpen();
}

bool JDatabaseManager::exec(const JSqlStatement& statement)
{
    QSqlQuery query;
    return exec(statement, query);
}

bool JDatabaseManager::exec(const JSqlStatement& statement, QSqlQuery& query)
{
    setLastError(QSqlError());
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isOpen()) {
        setLastError(QSqlError(QString(), tr("The library is not open"), QSqlError::ConnectionError));
        return false;
    }
    query = QSqlQuery(db);
    bool ok = false;
    // Without values, the text runs directly. With values, it is prepared and the values are bound
    // in order, so their count and order must match the ? marks.
    if (statement.lstValues.isEmpty()) {
        ok = query.exec(statement.strText);
    } else if (query.prepare(statement.strText)) {
        for (const QVariant& value : statement.lstValues)
            query.addBindValue(value);
        ok = query.exec();
    }
    // A failed prepare also ends here with ok false, and its error is taken from the query.
    if (!ok) {
        setLastError(query.lastError());
        J_LOG_WARNING("SqlError: %s (statement: %s; values: %s)", qUtf8Printable(query.lastError().text()),
            qUtf8Printable(statement.strText), qUtf8Printable(describeValues(statement.lstValues)));
    }
    return ok;
}

bool JDatabaseManager::readAll(E_TABLETYPE eType, QSqlQuery& query)
{
    J_TRACE();
    if (!isOpen())
        return false;
    switch (eType) {
    case E_TABLE_LISTS:
        return exec(JSqlStatement(QStringLiteral("select id, color, name from tarvolists")), query);
    case E_TABLE_LOOPS:
        return exec(JSqlStatement(QStringLiteral("select * from loops")), query);
    case E_TABLE_QUERY:
        break;
    }
    return false;
}

bool JDatabaseManager::insertRow(
    E_TABLETYPE eType, const QVariantList& lstValues, int& iId, const JSqlStatement& statement)
{
    J_TRACE();
    if (!isOpen())
        return false;
    JSqlStatement insert;
    switch (eType) {
    case E_TABLE_QUERY:
        return exec(statement);
    case E_TABLE_LISTS:
        if (lstValues.size() < 2)
            return false;
        // An id below 1 lets SQLite choose one; otherwise the given id is used. Either way, iId is
        // then set from lastInsertId, so 0 in may give 12 out.
        if (iId < 1)
            insert = JSqlStatement(QStringLiteral("INSERT INTO tarvolists VALUES(NULL,?,?)"),
                {lstValues.at(0), lstValues.at(1)});
        else
            insert = JSqlStatement(QStringLiteral("INSERT INTO tarvolists VALUES(?,?,?)"),
                {iId, lstValues.at(0), lstValues.at(1)});
        break;
    case E_TABLE_LOOPS: {
        if (lstValues.isEmpty())
            return false;
        QStringList marks;
        // One ? per value after the NULL id, so three values give VALUES(NULL,?,?,?); the count
        // must match the table's columns minus the id.
        marks.fill(QStringLiteral("?"), lstValues.size());
        insert = JSqlStatement(QStringLiteral("INSERT INTO loops VALUES(NULL,") + marks.join(QLatin1Char(','))
                + QLatin1Char(')'),
            lstValues);
        break;
    }
    }
    J_LOG_DEBUG("query is: %s", qUtf8Printable(insert.strText));
    QSqlQuery query;
    if (!exec(insert, query))
        return false;
    iId = query.lastInsertId().toInt();
    return true;
}

bool JDatabaseManager::updateRow(E_TABLETYPE eType, int iId, const QStringList& lstColumns,
    const QVariantList& lstValues, const JSqlStatement& statement)
{
    J_TRACE();
    if (!isOpen())
        return false;
    if (eType == E_TABLE_QUERY)
        return exec(statement);
    const QString table = tableName(eType);
    // Column names are checked against the table's own fields, so only real columns reach the SQL
    // text.
    const QSqlRecord fields = emptyRecord(table);
    const QSqlDriver* driver = database().driver();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

    QStringList assignments;
    QVariantList values;
    const qsizetype count = std::min(lstColumns.size(), lstValues.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString& column = lstColumns.at(i);
        if (!fields.contains(column)) {
            J_LOG_WARNING(
                "SqlError: %s", qUtf8Printable(QStringLiteral("no column %1 in %2").arg(column, table)));
            setLastError(
                QSqlError(QString(), tr("No column %1 in %2").arg(column, table), QSqlError::StatementError));
            return false;
        }
        // Plain identifiers are used as they are; others, such as the loops column 'Loop #', are
        // quoted by the driver.
        const QString name = plainName.match(column).hasMatch()
            ? column
            : driver->escapeIdentifier(column, QSqlDriver::FieldName);
        assignments << name + QStringLiteral("=?");
        values << lstValues.at(i);
    }
    if (assignments.isEmpty()) {
        setLastError(QSqlError(QString(), tr("Nothing to update"), QSqlError::StatementError));
        return false;
    }
    values << iId;
    const JSqlStatement update(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
            + assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE id=?"),
        values);
    J_LOG_DEBUG("query is: %s", qUtf8Printable(update.strText));
    return exec(update);
}

bool JDatabaseManager::deleteRow(E_TABLETYPE eType, int iId, const JSqlStatement& statement)
{
    J_TRACE();
    if (!isOpen())
        return false;
    if (eType == E_TABLE_QUERY)
        return exec(statement);
    return exec(JSqlStatement(
        QStringLiteral("DELETE FROM ") + tableName(eType) + QStringLiteral(" WHERE id=?"), {iId}));
}

namespace {
// Bound values in the field order the driver uses for its generated statements, skipping fields
// marked not generated. With bSkipNull, null fields are left out to match WHERE clauses, which
// test those with IS NULL and no placeholder.
QVariantList generatedValues(const QSqlRecord& record, bool bSkipNull)
{
    QVariantList values;
    for (int i = 0; i < record.count(); ++i) {
        if (!record.isGenerated(i) || (bSkipNull && record.isNull(i)))
            continue;
        values << record.value(i);
    }
    return values;
}
} // namespace

bool JDatabaseManager::updateRecord(
    const QSqlRecord& values, const QSqlRecord& selection, const QString& strTable)
{
    J_TRACE();
    if (!isOpen() || !isKnownTable(strTable))
        return false;
    const QSqlDriver* driver = database().driver();
    // The prepared form (true) puts ? marks in the text; values bind the SET fields first, then
    // the non-null WHERE fields.
    JSqlStatement statement(driver->sqlStatement(QSqlDriver::UpdateStatement, strTable, values, true)
            + QLatin1Char(' ') + driver->sqlStatement(QSqlDriver::WhereStatement, strTable, selection, true),
        generatedValues(values, false) + generatedValues(selection, true));
    return exec(statement);
}

bool JDatabaseManager::updateRecord(
    const QSqlRecord& values, const JSqlStatement& where, const QString& strTable)
{
    J_TRACE();
    if (!isOpen() || !isKnownTable(strTable))
        return false;
    const QSqlDriver* driver = database().driver();
    // The caller's WHERE text and its values follow the SET values, so its ? marks come last.
    JSqlStatement statement(driver->sqlStatement(QSqlDriver::UpdateStatement, strTable, values, true)
            + QLatin1Char(' ') + where.strText,
        generatedValues(values, false) + where.lstValues);
    return exec(statement);
}

bool JDatabaseManager::deleteRecord(const QSqlRecord& selection, const QString& strTable)
{
    J_TRACE();
    if (!isOpen() || !isKnownTable(strTable))
        return false;
    const QSqlDriver* driver = database().driver();
    JSqlStatement statement(driver->sqlStatement(QSqlDriver::DeleteStatement, strTable, selection, true)
            + QLatin1Char(' ') + driver->sqlStatement(QSqlDriver::WhereStatement, strTable, selection, true),
        generatedValues(selection, true));
    return exec(statement);
}

QSqlRecord JDatabaseManager::emptyRecord(const QString& strTable) const
{
    QSqlRecord record = database().record(strTable);
    record.clearValues();
    return record;
}

bool JDatabaseManager::generateRecord(
    const QStringList& lstNames, const QStringList& lstValues, QSqlRecord& record) const
{
    J_TRACE();
    if (lstNames.size() != lstValues.size())
        return false;
    for (qsizetype i = 0; i < lstNames.size(); ++i) {
        const int index = record.indexOf(lstNames.at(i));
        if (index < 0)
            continue;
        switch (record.field(index).metaType().id()) {
        case QMetaType::QString:
        case QMetaType::QTime:
        // The driver reports BOOL columns as booleans; the library stores "true"/"false" text.
        case QMetaType::Bool:
            record.setValue(index, lstValues.at(i));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Integer columns get the text as a number; text that is not a number becomes 0.
            record.setValue(index, lstValues.at(i).toLongLong());
            break;
        default:
            record.setValue(index, QVariant());
            break;
        }
    }
    return true;
}

bool JDatabaseManager::initTrasaction()
{
    J_TRACE();
    QSqlDatabase db = database();
    // Fails, without raising the depth, when the driver has no transactions or SQLite refuses to
    // begin.
    if (!db.isValid() || !db.driver()->hasFeature(QSqlDriver::Transactions) || !db.transaction())
        return false;
    if (t_transactionDepth++ == 0)
        t_pendingChanges.clear();
    return true;
}

bool JDatabaseManager::commitTransaction()
{
    J_TRACE();
    if (!database().commit())
        return false;
    // Held changes go out only when the depth returns to 0; a failed commit keeps both them and
    // the depth.
    if (t_transactionDepth > 0 && --t_transactionDepth == 0) {
        const QList<stLibraryChange> made = std::exchange(t_pendingChanges, {});
        for (const stLibraryChange& change : made)
            emitNow(change);
    }
    return true;
}

bool JDatabaseManager::rollbackTransaction()
{
    J_TRACE();
    // A rollback discards the changes held since the outermost begin, so none of them is
    // announced.
    if (t_transactionDepth > 0 && --t_transactionDepth == 0)
        t_pendingChanges.clear();
    return database().rollback();
}

void JDatabaseManager::announce(const stLibraryChange& change)
{
    if (t_transactionDepth > 0)
        hold(t_pendingChanges, change);
    else
        emitNow(change);
}

void JDatabaseManager::emitNow(const stLibraryChange& change)
{
    if (QThread::currentThread() == thread()) {
        Q_EMIT changed(change);
        return;
    }
    // Another thread's change waits in a list under a mutex, and the queued call carries no
    // argument: the change is copied and released only where the mutex orders it.
    {
        const std::lock_guard lock(m_crossThreadMutex);
        m_lstCrossThread << change;
    }
    // Queued to the manager's thread. Each call drains the whole list, so a later call may find it
    // empty and emit nothing.
    QMetaObject::invokeMethod(this, "announceCrossThread", Qt::QueuedConnection);
}

void JDatabaseManager::announceCrossThread()
{
    QList<stLibraryChange> changes;
    {
        const std::lock_guard lock(m_crossThreadMutex);
        changes.swap(m_lstCrossThread);
    }
    for (const stLibraryChange& change : std::as_const(changes))
        Q_EMIT changed(change);
}

JTransaction::JTransaction(JDatabaseManager* pDbm)
    : m_pDbm(pDbm)
{
    // Active only when a manager was given and the begin succeeded; a null manager gives an
    // inactive transaction with no warning.
    m_bActive = m_pDbm != nullptr && m_pDbm->initTrasaction();
    if (m_pDbm != nullptr && !m_bActive)
        J_LOG_WARNING("Transaction failed SqlError: %s", qUtf8Printable(m_pDbm->lastError().text()));
}

JTransaction::~JTransaction()
{
    if (m_bActive)
        m_pDbm->rollbackTransaction();
}

bool JTransaction::commit()
{
    if (!m_bActive)
        return false;
    // Cleared before committing so the destructor never rolls back a second time; a failed commit
    // is rolled back right here instead.
    m_bActive = false;
    if (m_pDbm->commitTransaction())
        return true;
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(m_pDbm->lastError().text()));
    m_pDbm->rollbackTransaction();
    return false;
}
