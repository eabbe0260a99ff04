#include "library/libraryincoming.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "library/jdatabasemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace libraryincoming {
namespace {

const QString kLockName = QStringLiteral(".lock");
const QString kPlacedName = QStringLiteral(".placed");
constexpr qint64 kMaxJournal = 16 * 1024 * 1024;

// Whether a library row names `strTarget` as its file.
bool rowNames(JDatabaseManager& database, const QString& strTarget)
{
    QSqlQuery query(database.database());
    query.prepare(QStringLiteral("SELECT 1 FROM loops WHERE filepath IN (?, ?) LIMIT 1"));
    query.addBindValue(strTarget);
    query.addBindValue(QDir::toNativeSeparators(strTarget));
    // A library that cannot be asked keeps the file: it may well be named there.
    return !query.exec() || query.next();
}

// The files a run put in place that no row names go. The caller holds the run folder's lock.
void removeUnnamed(const QString& strLibraryFolder, const QString& strRun, JDatabaseManager& database)
{
    const QString path = strRun + QLatin1Char('/') + kPlacedName;
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return; // the run placed nothing
    // Whatever lies under the journal's name is read only when it is a file of bounded size: a
    // FIFO or a link to a device would hold every start up.
    QByteArray journal;
    if (QString why; !boundedread::readAll(path, kMaxJournal, journal, why)) {
        J_LOG_WARNING("Not settled: %s", qUtf8Printable(why));
        return;
    }
    QList<QByteArray> lines = journal.split('\n');
    // A last line without its end was cut off while written: what it names may be another file.
    lines.removeLast();
    const QString folder = QDir::cleanPath(strLibraryFolder) + QLatin1Char('/');
    for (const QByteArray& line : std::as_const(lines)) {
        const qsizetype tab = line.indexOf('\t');
        bool ok = false;
        const qint64 size = line.left(tab).toLongLong(&ok);
        const QString target = QFile::decodeName(line.mid(tab + 1));
        // Only a file of the library folder itself, as big as the one put there.
        const QFileInfo info(target);
        if (!ok || tab < 0 || QDir::cleanPath(info.absolutePath()) + QLatin1Char('/') != folder
            || !info.isFile() || info.size() != size || rowNames(database, target))
            continue;
        if (QFile::remove(target))
            J_LOG_WARNING(
                "Removed %s: its run ended before the library row was stored", qUtf8Printable(target));
    }
}

} // namespace

QString rootOf(const QString& strLibraryFolder)
{
    return QDir::cleanPath(strLibraryFolder) + QStringLiteral("/.incoming");
}

Run::Run(const QString& strLibraryFolder, JDatabaseManager* pLibrary)
    : m_strLibraryFolder(QDir::cleanPath(strLibraryFolder))
    , m_pLibrary(pLibrary)
{
    const QString root = rootOf(m_strLibraryFolder);
    if (!QDir().mkpath(root))
        return;
    QTemporaryDir folder(root + QStringLiteral("/run-XXXXXX"));
    if (!folder.isValid())
        return;
    folder.setAutoRemove(false);
    m_strPath = folder.path();
    m_pLock = std::make_unique<QLockFile>(m_strPath + QLatin1Char('/') + kLockName);
    // Held as long as this process lives: another one settles only a dead run's folder.
    m_pLock->setStaleLockTime(0);
    m_bValid = m_pLock->tryLock(0);
}

Run::~Run()
{
    if (m_strPath.isEmpty())
        return;
    // Without a library to ask, the folder stays for a run that has one to settle.
    const bool settled = m_bValid && m_pLibrary != nullptr;
    if (settled)
        removeUnnamed(m_strLibraryFolder, m_strPath, *m_pLibrary);
    if (m_bValid)
        m_pLock->unlock();
    if (settled || !m_bValid)
        QDir(m_strPath).removeRecursively();
}

bool Run::place(const QString& strFile, const QString& strTarget)
{
    if (!m_bValid)
        return false;
    // Noted before the rename: a run killed right after it still knows the file.
    QFile journal(m_strPath + QLatin1Char('/') + kPlacedName);
    const QByteArray line
        = QByteArray::number(QFileInfo(strFile).size()) + '\t' + QFile::encodeName(strTarget) + '\n';
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Append) || journal.write(line) != line.size()
        || !journal.flush())
        return false;
    journal.close();
    // QFile::rename never replaces an existing file.
    return QFile::rename(strFile, strTarget);
}

void settle(const QString& strLibraryFolder, JDatabaseManager* pDatabase)
{
    if (pDatabase == nullptr)
        return;
    const QDir root(rootOf(strLibraryFolder));
    if (!root.exists())
        return;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString run = root.filePath(name);
        QLockFile lock(run + QLatin1Char('/') + kLockName);
        lock.setStaleLockTime(0);
        // Held: a run of a living process. Not held: its process died (or never got that far),
        // and the folder is this one's to settle.
        if (!lock.tryLock(0))
            continue;
        J_LOG_WARNING("Settling %s, left by a run that did not end", qUtf8Printable(run));
        removeUnnamed(strLibraryFolder, run, *pDatabase);
        lock.unlock();
        QDir(run).removeRecursively();
    }
}

} // namespace libraryincoming
