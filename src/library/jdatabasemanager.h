#pragma once

#include "library/jsqlstatement.h"
#include "library/librarychange.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <mutex>

// The library database: one SQLite file with the tables `tarvolists` and `loops`.
//
// Each thread that issues statements has its own connection to the file: the thread that opened
// the library uses the connection "Loopdesk", other threads get "Loopdesk-<thread>" on first use,
// closed when their QThread finishes (or earlier with releaseThreadConnection()).
class JDatabaseManager : public QObject {
    Q_OBJECT
public:
    enum E_TABLETYPE { E_TABLE_QUERY = 0, E_TABLE_LISTS = 1, E_TABLE_LOOPS = 2 };

    static constexpr int kSchemaVersion = 2;
    static const QString kConnectionName;
    static const QString kCreateListsTable;
    static const QString kCreateLoopsTable;

    explicit JDatabaseManager(QObject* pParent = nullptr);
    ~JDatabaseManager() override;

    // Opens (or creates) the library file and brings its tables and indexes up to the current
    // format. A file that cannot be read as a database is left untouched; openErrorText() then
    // says where it is and what is wrong.
    bool openDatabase();
    // Opens a given file instead of the one in the home folder (tests, tools).
    bool openDatabase(const QString& strPath);
    void closeDatabase();
    QString databasePath() const;
    QString openErrorText() const;
    // The library is on a disk that can only be read: it is read as it is, and nothing writes it.
    bool isReadOnly() const { return m_bReadOnly; }

    // The calling thread's connection (opened on demand).
    QSqlDatabase database() const;
    // The calling thread's last statement error, else the connection's own.
    QSqlError lastError() const;
    void releaseThreadConnection();

    bool readAll(E_TABLETYPE eType, QSqlQuery& query);
    // Values are the columns after `id` in table order; a null QVariant is NULL.
    bool insertRow(
        E_TABLETYPE eType, const QVariantList& lstValues, int& iId, const JSqlStatement& statement = {});
    // Column names come from the code; values are bound.
    bool updateRow(E_TABLETYPE eType, int iId, const QStringList& lstColumns, const QVariantList& lstValues,
        const JSqlStatement& statement = {});
    bool deleteRow(E_TABLETYPE eType, int iId, const JSqlStatement& statement = {});
    bool updateRecord(const QSqlRecord& values, const QSqlRecord& selection, const QString& strTable);
    // The driver's UPDATE statement for `values`, then a hand-written WHERE clause with bound values.
    bool updateRecord(const QSqlRecord& values, const JSqlStatement& where, const QString& strTable);
    bool deleteRecord(const QSqlRecord& selection, const QString& strTable);
    QSqlRecord emptyRecord(const QString& strTable) const;
    bool generateRecord(const QStringList& lstNames, const QStringList& lstValues, QSqlRecord& record) const;

    // What a check pragma (quick_check, integrity_check) run on `query` found wrong; empty when
    // it answered "ok". An empty answer is a finding too.
    static QString checkFindings(QSqlQuery& query);

    // Runs one statement with its bound values; failures are logged with the statement.
    bool exec(const JSqlStatement& statement);
    bool exec(const JSqlStatement& statement, QSqlQuery& query);

    bool initTrasaction();
    bool commitTransaction();
    bool rollbackTransaction();

    // Says that `change` was made. Inside a transaction of the calling thread it is held until
    // the commit (and dropped by a rollback); changes with the same owner are announced once,
    // their row ids together. Emitted on the thread that owns the manager, queued from others.
    void announce(const stLibraryChange& change);

Q_SIGNALS:
    void changed(const stLibraryChange& change);

private Q_SLOTS:
    void announceCrossThread();

private:
    static void removeConnection(const QString& strName);
    void emitNow(const stLibraryChange& change);
    bool isOpen() const;
    bool checkReadable(QSqlDatabase& db);
    bool applySchemaVersion(QSqlDatabase& db);
    bool migrate(QSqlDatabase& db, int iFrom);
    // Why a file that could not be read now is not damaged (a full or read-only disk, a lock held
    // elsewhere), in words for the user; empty when the error says the file itself is damaged.
    QString accessProblem(const QSqlError& error) const;
    // The file's name and options on a connection, read-only on a disk that can only be read.
    void configure(QSqlDatabase& db) const;
    void setLastError(const QSqlError& error) const;
    QString connectionNameForThisThread() const;

    QString m_strPath;
    QString m_strOpenError;
    QString m_strMigrateError;
    std::mutex m_crossThreadMutex; // guards the changes other threads announced, not yet emitted
    QList<stLibraryChange> m_lstCrossThread;
    bool m_bReadOnly = false;
    Qt::HANDLE m_ownerThread = nullptr;
};

// Rolls back unless committed: the guard around every multi-row change.
class JTransaction {
public:
    explicit JTransaction(JDatabaseManager* pDbm);
    ~JTransaction();
    JTransaction(const JTransaction&) = delete;
    JTransaction& operator=(const JTransaction&) = delete;

    bool isActive() const { return m_bActive; }
    bool commit();

private:
    JDatabaseManager* m_pDbm;
    bool m_bActive = false;
};

// The one library database manager of the process.
extern JDatabaseManager* dbm;
