/*
 * Moves the library to another folder by copying its database and every other file there, checking
 * the copy, and recording the new place; the source folder is only read. Mover::run takes fixed
 * steps in order: it lists the source and checks the target, creates the target, copies the
 * database with SQLite's VACUUM INTO and compares content digests before rewriting file paths,
 * copies files with a SHA-256 of each, syncs the disk and reads each file back, confirms the
 * source did not change, then records the new folder. The first failure reason is kept, and after
 * a failure in the copy steps everything the move created is removed.
 */
#include "library/librarymove.h"

#include "core/logging.h"
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/libraryfolderlisting.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace librarymove {
namespace {

// This exists only to give tr() the LibraryMove translation context.
class Text {
    Q_DECLARE_TR_FUNCTIONS(LibraryMove)
};

// The buffer size used both when copying a file and when reading it back: 1 MiB.
constexpr qint64 kChunkBytes = 1024 * 1024;
// Room the target disk must keep beyond the copy: the copied database writes a journal when its
// rows are rewritten, and a disk filled to the last byte serves nobody.
constexpr qint64 kMarginBytes = 8 * 1024 * 1024;

using namespace listing;

// One Mover serves one run(). Its members carry state from step to step, such as each entry's size
// and hash from copyFile to verifyFile, and the source connection from copyDatabase to
// unchangedSince.
class Mover {
public:
    // Both paths are normalized once, so every later step joins and compares the same strings.
    Mover(const QString& strFrom, const QString& strTo, const stOptions& options)
        : m_options(options)
    {
        m_result.strFrom = absoluteClean(strFrom);
        m_result.strTo = absoluteClean(strTo);
        m_strDatabase = paths::databaseFileName();
    }

    // When prepare or createTarget fails, the function returns without removeCopy, because no copy
    // exists yet and createTarget cleans up after itself. The source connection is closed only
    // after all steps, because unchangedSince still reads data_version through it.
    stResult run()
    {
        if (!prepare() || !createTarget())
            return m_result;
        const bool ok = copyDatabase() && copyFiles() && verifyFiles() && unchangedSince() && switchOver();
        closeSource();
        if (!ok)
            removeCopy();
        m_result.bOk = ok;
        return m_result;
    }

private:
    // Only the first reason is kept, so failures that follow during cleanup or cancellation do not
    // hide the cause. Every call is logged.
    bool fail(const QString& strWhy)
    {
        if (m_result.strError.isEmpty())
            m_result.strError = strWhy;
        J_LOG_WARNING("Library not moved: %s", qUtf8Printable(strWhy));
        return false;
    }

    // This is checked between steps and between chunks. A cancel request is recorded as the
    // failure reason.
    bool cancelled()
    {
        if (!m_options.cancel.isCancelRequested())
            return false;
        fail(Text::tr("The move was cancelled."));
        return true;
    }

    void advance(qint64 iBytes)
    {
        if (m_options.pProgress)
            m_options.pProgress->iDone += iBytes;
    }

    QString from(const QString& strRelative) const
    {
        return m_result.strFrom + QLatin1Char('/') + strRelative;
    }
    QString to(const QString& strRelative) const { return m_result.strTo + QLatin1Char('/') + strRelative; }

    // The database file and SQLite's side files are handed to scan, so they are not listed and
    // copied as plain files.
    QStringList databaseFiles() const
    {
        return {m_strDatabase, m_strDatabase + QStringLiteral("-wal"), m_strDatabase + QStringLiteral("-shm"),
            m_strDatabase + QStringLiteral("-journal")};
    }

    // needed is the sum of the listed sizes, and iFiles counts entries that are not folders.
    // Example: a 10 MB database with a 2 MB -wal and 100 MB of files give a progress total of 12 +
    // 2×100 = 212 MB, because each file is written once and read back once. checkTarget then asks
    // for 112 MB plus the 8 MB margin.
    bool prepare()
    {
        if (!QFileInfo(m_result.strFrom).isDir())
            return fail(Text::tr("The library folder %1 does not exist.").arg(native(m_result.strFrom)));
        // The database is copied through SQLite, which also takes what its journal holds; its
        // side files are SQLite's own.
        QString why;
        if (!scan(m_result.strFrom, databaseFiles(), m_options.cancel, m_entries, why))
            return fail(why);
        qint64 needed = 0;
        for (const stEntry& entry : std::as_const(m_entries)) {
            needed += entry.iSize;
            m_result.iFiles += entry.bFolder ? 0 : 1;
        }
        m_result.iBytes = needed;
        // Without a database file, copyDatabase and the data_version check are skipped.
        m_bDatabase = QFileInfo(from(m_strDatabase)).isFile();
        // The copy of the database is at most as big as the file and its journal together.
        m_iDatabaseBytes = m_bDatabase ? QFileInfo(from(m_strDatabase)).size()
                + QFileInfo(from(m_strDatabase + QStringLiteral("-wal"))).size()
                                       : 0;
        if (m_options.pProgress)
            m_options.pProgress->iTotal = m_iDatabaseBytes + 2 * needed;
        if (const QString refused = checkTarget(m_result.strFrom, m_result.strTo, m_iDatabaseBytes + needed);
            !refused.isEmpty())
            return fail(refused);
        return true;
    }

    // The walk up finds the topmost folder that is missing. Example: /a exists and the target is
    // /a/b/c, so m_strCreatedTop is /a/b, and removing it also removes anything mkpath made before
    // it failed.
    bool createTarget()
    {
        m_bTargetExisted = QFileInfo(m_result.strTo).isDir();
        if (m_bTargetExisted)
            return true;
        // What the move makes it removes again: the topmost folder that did not exist.
        m_strCreatedTop = m_result.strTo;
        while (!QFileInfo::exists(QFileInfo(m_strCreatedTop).path()))
            m_strCreatedTop = QFileInfo(m_strCreatedTop).path();
        if (!QDir().mkpath(m_result.strTo)) {
            QDir(m_strCreatedTop).removeRecursively();
            return fail(Text::tr("The folder %1 could not be created.").arg(native(m_result.strTo)));
        }
        return true;
    }

    // A target that did not exist is removed whole, from m_strCreatedTop down. Symbolic links are
    // removed as links and never followed.
    void removeCopy()
    {
        if (!m_bTargetExisted) {
            QDir(m_strCreatedTop).removeRecursively();
            return;
        }
        // The folder the user chose was empty: everything in it now is the partial copy.
        const QDir target(m_result.strTo);
        const QFileInfoList children
            = target.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& child : children) {
            if (child.isDir() && !child.isSymLink())
                QDir(child.filePath()).removeRecursively();
            else
                QFile::remove(child.filePath());
        }
    }

    // One connection of our own per file, named apart from the program's.
    static QString connectionName(const char* szRole)
    {
        // The atomic counter makes every connection name distinct, as Qt's named connections
        // require, even across moves that run at the same time.
        static std::atomic_int counter {0};
        return QStringLiteral("LoopdeskMove-%1-%2").arg(QLatin1StringView(szRole)).arg(++counter);
    }

    // Open errors are not reported here: callers check isOpen(). The busy timeout lets a statement
    // wait up to 5000 ms for a lock held by another connection to the file.
    static QSqlDatabase open(const QString& strName, const QString& strPath, bool bReadOnly)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), strName);
        db.setDatabaseName(strPath);
        db.setConnectOptions(bReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                       : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
        return db;
    }

    // database(strName, false) does not open the connection. Callers let their own QSqlDatabase
    // handles go out of scope first, which is what the braces in copyDatabase and integrityCheck
    // are for, so the connection is not still in use when it is removed.
    static void close(const QString& strName)
    {
        if (!QSqlDatabase::contains(strName))
            return;
        QSqlDatabase::database(strName, false).close();
        QSqlDatabase::removeDatabase(strName);
    }

    void closeSource()
    {
        if (!m_strSourceConnection.isEmpty())
            close(m_strSourceConnection);
        m_strSourceConnection.clear();
    }

    // Counts commits by every other connection to the file: equal at the start and the end of the
    // move, nobody wrote the library meanwhile.
    bool dataVersion(qint64& iVersion)
    {
        // This reads through the source connection, so it only works between copyDatabase opening
        // that connection and closeSource.
        QSqlQuery query(QSqlDatabase::database(m_strSourceConnection, false));
        if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
            return fail(Text::tr("The library database could not be read: %1").arg(query.lastError().text()));
        iVersion = query.value(0).toLongLong();
        return true;
    }

    // What the database holds, independent of how SQLite lays it out in the file: its format
    // number, its schema and every row of every table in row order.
    static bool digest(const QSqlDatabase& db, QByteArray& result, QString& strWhy)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Each value is preceded by its type id and byte length. So "ab" then "c" hashes
        // differently from "a" then "bc", and NULL, marked -1, differs from an empty string.
        const auto add = [&hash](const QVariant& value) {
            const QByteArray bytes = value.isNull()       ? QByteArray()
                : value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                          : value.toString().toUtf8();
            const QByteArray head = QByteArray::number(value.isNull() ? -1 : value.typeId()) + ':'
                + QByteArray::number(bytes.size()) + ':';
            hash.addData(head);
            hash.addData(bytes);
        };
        QSqlQuery query(db);
        query.setForwardOnly(true);
        QStringList tables;
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            strWhy = query.lastError().text();
            return false;
        }
        add(query.value(0));
        if (!query.exec(
                QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"))) {
            strWhy = query.lastError().text();
            return false;
        }
        while (query.next()) {
            for (int i = 0; i < 4; ++i)
                add(query.value(i));
            // The rows of SQLite's internal sqlite_ tables are not hashed, though their schema
            // entries are.
            if (query.value(0).toString() == QLatin1StringView("table")
                && !query.value(1).toString().startsWith(QLatin1StringView("sqlite_")))
                tables << query.value(1).toString();
        }
        for (QString table : std::as_const(tables)) {
            // Double quotes are doubled so the name stays one valid quoted identifier.
            table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
                strWhy = query.lastError().text();
                return false;
            }
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    add(query.value(i));
            }
        }
        result = hash.result();
        return true;
    }

    // The copy's rows name their files by absolute path: those inside the old folder are pointed
    // at the same files in the new one, all in one transaction.
    bool rewriteRows(const QSqlDatabase& db)
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='loops'")))
            return fail(Text::tr("The copied database could not be read: %1").arg(probe.lastError().text()));
        // A database without a loops table has no paths to rewrite.
        if (!probe.next())
            return true;
        probe.finish();
        // The canonical form is added so that rows stored through a symbolic-link path are rebased
        // too.
        QStringList prefixes {m_result.strFrom};
        if (const QString canonical = QFileInfo(m_result.strFrom).canonicalFilePath();
            !canonical.isEmpty() && canonical != m_result.strFrom)
            prefixes << canonical;
        // Example: with source /home/u/Loops, a row naming /home/u/Loops/a/x.wav becomes
        // <target>/a/x.wav in native separators. Relative paths and paths outside the source give
        // an empty string.
        const auto rebased = [&](const QString& strPath) {
            if (strPath.isEmpty() || !QDir::isAbsolutePath(strPath))
                return QString();
            const QString path = QDir::cleanPath(QDir::fromNativeSeparators(strPath));
            for (const QString& prefix : std::as_const(prefixes)) {
                if (isAtOrBelow(path, prefix))
                    return native(m_result.strTo + path.mid(prefix.size()));
            }
            return QString();
        };
        // The new paths are gathered first: rows are not changed under a statement that reads them.
        struct stChange {
            QVariant id;
            QString strFile;
            QString strTemp;
        };
        QList<stChange> changes;
        {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("SELECT id, filepath, temppath FROM loops")))
                return fail(
                    Text::tr("The copied database could not be read: %1").arg(rows.lastError().text()));
            while (rows.next()) {
                stChange change {
                    rows.value(0), rebased(rows.value(1).toString()), rebased(rows.value(2).toString())};
                if (!change.strFile.isEmpty() || !change.strTemp.isEmpty())
                    changes << change;
            }
        }
        // A copy of the handle is used so transaction, commit and rollback can be called on the
        // connection db names, which is const.
        QSqlDatabase writer = db;
        if (!writer.transaction())
            return fail(
                Text::tr("The copied database could not be changed: %1").arg(writer.lastError().text()));
        QString why;
        {
            QSqlQuery update(db);
            update.prepare(QStringLiteral("UPDATE loops SET filepath=COALESCE(?, filepath), "
                                          "temppath=COALESCE(?, temppath) WHERE id=?"));
            for (const stChange& change : std::as_const(changes)) {
                // An empty rebased path binds NULL, so COALESCE keeps the column's old value.
                update.addBindValue(change.strFile.isEmpty() ? QVariant() : QVariant(change.strFile));
                update.addBindValue(change.strTemp.isEmpty() ? QVariant() : QVariant(change.strTemp));
                update.addBindValue(change.id);
                if (!update.exec()) {
                    why = update.lastError().text();
                    break;
                }
            }
        }
        if (why.isEmpty() && writer.commit()) {
            // This counts rows with at least one rebased path.
            m_result.iRowsRewritten = static_cast<int>(changes.size());
            return true;
        }
        if (why.isEmpty())
            why = writer.lastError().text();
        writer.rollback();
        return fail(
            Text::tr("The loops' file paths could not be changed in the copied database: %1").arg(why));
    }

    // A fresh read-only connection checks the copy after its rows were rewritten. An empty result
    // from checkFindings counts as passing.
    bool integrityCheck(const QString& strPath)
    {
        const QString name = connectionName("check");
        QString problem;
        {
            const QSqlDatabase db = open(name, strPath, true);
            QSqlQuery query(db);
            if (!db.isOpen()) {
                problem = db.lastError().text();
            } else if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problem = query.lastError().text();
            } else {
                problem = JDatabaseManager::checkFindings(query);
            }
        }
        close(name);
        if (problem.isEmpty())
            return true;
        return fail(Text::tr("The copied database did not pass its check (%1).").arg(problem));
    }

    // The digest is taken on the same connection, together with data_version, just before VACUUM
    // INTO, and is compared with the copy's digest before any rewrite. So the copy proves equal to
    // the source at the moment of copying, and unchangedSince later proves nothing was committed
    // after that. The source connection is left open for that later check.
    bool copyDatabase()
    {
        if (!m_bDatabase)
            return true;
        const QString copy = to(m_strDatabase);
        m_strSourceConnection = connectionName("source");
        QByteArray original;
        {
            const QSqlDatabase db = open(m_strSourceConnection, from(m_strDatabase), true);
            if (!db.isOpen())
                return fail(
                    Text::tr("The library database could not be opened: %1").arg(db.lastError().text()));
            QString why;
            if (!dataVersion(m_iDataVersion) || !digest(db, original, why))
                return fail(Text::tr("The library database could not be read: %1").arg(why));
            // SQLite's own copy: one consistent state, also of a file the program holds open.
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(copy);
            if (!query.exec())
                return fail(
                    Text::tr("The library database could not be copied: %1").arg(query.lastError().text()));
        }
        // The database's share of progress is counted at once, after the copy.
        advance(m_iDatabaseBytes);
        if (cancelled())
            return false;
        const QString name = connectionName("copy");
        bool ok = false;
        {
            const QSqlDatabase db = open(name, copy, false);
            QByteArray copied;
            QString why;
            if (!db.isOpen())
                fail(Text::tr("The copied database could not be opened: %1").arg(db.lastError().text()));
            else if (!digest(db, copied, why))
                fail(Text::tr("The copied database could not be read: %1").arg(why));
            else if (copied != original)
                fail(Text::tr("The copied database differs from the original."));
            else
                ok = rewriteRows(db);
        }
        close(name);
        return ok && integrityCheck(copy);
    }

    // NewOnly refuses to write over an existing file. The hash covers the bytes as they were
    // written, and verifyFile later compares a fresh read against it. The modification time is set
    // before close, and permissions after it.
    bool copyFile(stEntry& entry)
    {
        QFile in(from(entry.strRelative));
        QFile out(to(entry.strRelative));
        if (!in.open(QIODevice::ReadOnly))
            return fail(Text::tr("%1 could not be read: %2").arg(native(in.fileName()), in.errorString()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(
                Text::tr("%1 could not be written: %2").arg(native(out.fileName()), out.errorString()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QByteArray buffer(kChunkBytes, Qt::Uninitialized);
        qint64 size = 0;
        for (;;) {
            if (cancelled())
                return false;
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                return fail(
                    Text::tr("%1 could not be read: %2").arg(native(in.fileName()), in.errorString()));
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.constData(), n));
            if (out.write(buffer.constData(), n) != n)
                return fail(
                    Text::tr("%1 could not be written: %2").arg(native(out.fileName()), out.errorString()));
            size += n;
            advance(n);
        }
        if (!out.flush())
            return fail(
                Text::tr("%1 could not be written: %2").arg(native(out.fileName()), out.errorString()));
        out.setFileTime(QDateTime::fromMSecsSinceEpoch(entry.iModifiedMs), QFileDevice::FileModificationTime);
        out.close();
        out.setPermissions(entry.permissions);
        // The original changing meanwhile is found when the folder is listed again.
        entry.iCopiedSize = size;
        entry.sha256 = hash.result();
        return true;
    }

    // afterCopy receives each copied file's target path. mkpath also creates a folder's missing
    // parents.
    bool copyFiles()
    {
        for (stEntry& entry : m_entries) {
            if (cancelled())
                return false;
            if (entry.bFolder) {
                if (!QDir().mkpath(to(entry.strRelative)))
                    return fail(
                        Text::tr("The folder %1 could not be created.").arg(native(to(entry.strRelative))));
                continue;
            }
            if (!copyFile(entry))
                return false;
            if (m_options.afterCopy)
                m_options.afterCopy(to(entry.strRelative));
        }
        // Folders last, once nothing is written into them any more.
        for (const stEntry& entry : std::as_const(m_entries)) {
            if (entry.bFolder)
                QFile::setPermissions(to(entry.strRelative), entry.permissions);
        }
        return true;
    }

    // The size is compared first, because it is cheap. The file's cached pages are then dropped,
    // so that the hash reads what reached the disk.
    bool verifyFile(const stEntry& entry)
    {
        QFile file(to(entry.strRelative));
        if (!file.open(QIODevice::ReadOnly))
            return fail(Text::tr("The copy %1 could not be read back: %2")
                            .arg(native(file.fileName()), file.errorString()));
        const QString differs
            = Text::tr("The copy %1 differs from the original.").arg(native(file.fileName()));
        if (file.size() != entry.iCopiedSize)
            return fail(differs);
        // Read from the disk, not from what the copy left in memory.
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QByteArray buffer(kChunkBytes, Qt::Uninitialized);
        qint64 size = 0;
        for (;;) {
            if (cancelled())
                return false;
            const qint64 n = file.read(buffer.data(), buffer.size());
            if (n < 0)
                return fail(Text::tr("The copy %1 could not be read back: %2")
                                .arg(native(file.fileName()), file.errorString()));
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.constData(), n));
            size += n;
            advance(n);
        }
        if (size != entry.iCopiedSize || hash.result() != entry.sha256)
            return fail(differs);
        return true;
    }

    // syncfs flushes the whole file system of the target. If the target folder cannot even be
    // opened, that counts as a failure too.
    bool verifyFiles()
    {
        // Everything reaches the disk before it is read back (and before the switch).
        const int fd
            = ::open(QFile::encodeName(m_result.strTo).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return fail(
                Text::tr("The copy in %1 could not be written to its disk.").arg(native(m_result.strTo)));
        for (const stEntry& entry : std::as_const(m_entries)) {
            if (!entry.bFolder && !verifyFile(entry))
                return false;
        }
        return true;
    }

    // The library may have changed while it was copied (a pedal synchronized meanwhile): then the
    // copy is not the library any more.
    bool unchangedSince()
    {
        const QString changed = Text::tr("The library changed while it was copied (%1). Try again when "
                                         "Loopdesk is not busy with it.");
        QList<stEntry> now;
        QString why;
        if (!scan(m_result.strFrom, databaseFiles(), m_options.cancel, now, why))
            return fail(why);
        QString difference;
        if (!sameListing(m_entries, now, difference))
            return fail(changed.arg(native(from(difference))));
        qint64 version = 0;
        if (m_bDatabase && (!dataVersion(version) || version != m_iDataVersion))
            return fail(changed.arg(native(from(m_strDatabase))));
        return true;
    }

    // This is the last point where a cancel request is honoured. keepLibraryFolderForThisRun is
    // called before the new folder is recorded, so this run goes on with the library it opened.
    bool switchOver()
    {
        if (cancelled())
            return false;
        // This run goes on with the library it opened; the next start opens the copy.
        paths::keepLibraryFolderForThisRun(m_result.strFrom);
        if (!paths::recordLibraryFolder(m_result.strTo))
            return fail(Text::tr("The new place of the library could not be recorded in the preferences."));
        return true;
    }

    // m_strCreatedTop stays empty when the target already existed. m_strSourceConnection is empty
    // unless a source connection is open.
    stOptions m_options;
    stResult m_result;
    QString m_strDatabase;
    QList<stEntry> m_entries;
    bool m_bDatabase = false;
    qint64 m_iDatabaseBytes = 0;
    bool m_bTargetExisted = false;
    QString m_strCreatedTop;
    QString m_strSourceConnection;
    qint64 m_iDataVersion = 0;
};

} // namespace

// prepare calls this too, with the real byte count. Paths are compared in canonical form, so a
// target that reaches the source, or a folder inside it, through a symbolic link is refused. An
// existing target must be an empty folder, and a dangling link is refused as not being a folder.
// Free space is checked on the nearest existing ancestor, and only when the disk reports itself
// valid and ready. An empty string means the target is accepted.
QString checkTarget(const QString& strFrom, const QString& strTo, qint64 iBytesNeeded)
{
    const QString from = absoluteClean(strFrom);
    const QString to = absoluteClean(strTo);
    const QFileInfo target(to);
    if (canonicalOf(to) == canonicalOf(from))
        return Text::tr("The library is in %1 already.").arg(native(from));
    if (isAtOrBelow(canonicalOf(to), canonicalOf(from)))
        return Text::tr("%1 is inside the library folder %2. Choose a folder outside it.")
            .arg(native(to), native(from));
    if (target.exists() || target.isSymLink()) {
        if (!target.isDir())
            return Text::tr("%1 is not a folder.").arg(native(to));
        if (!QDir(to).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return Text::tr("%1 is not empty. Choose an empty folder, or make a new one: the library's "
                            "files go straight into the folder chosen.")
                .arg(native(to));
    }
    const QStorageInfo disk(existingAncestor(to));
    if (disk.isValid() && disk.isReady()) {
        if (disk.isReadOnly())
            return Text::tr("The disk of %1 can only be read.").arg(native(to));
        const QLocale locale;
        if (disk.bytesAvailable() < iBytesNeeded + kMarginBytes)
            return Text::tr("There is not enough free space for the library in %1: it needs %2, and %3 "
                            "are free.")
                .arg(native(to), locale.formattedDataSize(iBytesNeeded + kMarginBytes),
                    locale.formattedDataSize(disk.bytesAvailable()));
    }
    return QString();
}

// Each call builds its own Mover, so no state is carried from one move to the next.
stResult move(const QString& strFrom, const QString& strTo, const stOptions& options)
{
    J_TRACE();
    return Mover(strFrom, strTo, options).run();
}

} // namespace librarymove
