#include "ui/tables/jjoinscanner.h"

#include "audio/loopjoin.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

namespace {
struct stCached {
    qint64 iSize = -1;
    QDateTime modified;
    JJoinScanner::stMark mark;
    bool bReadable = false;
};

// Shared by every table of the run; the mutex guards the map only, never a measurement.
QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, stCached>& cache()
{
    static QHash<QString, stCached> entries;
    return entries;
}

// On the scanner's thread.
bool markOf(const QString& strPath, JJoinScanner::stMark& mark)
{
    const QFileInfo info(strPath);
    if (!info.isFile())
        return false;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    {
        const QMutexLocker lock(&cacheMutex());
        const auto it = cache().constFind(strPath);
        if (it != cache().cend() && it->iSize == size && it->modified == modified) {
            mark = it->mark;
            return it->bReadable;
        }
    }
    stCached entry;
    entry.iSize = size;
    entry.modified = modified;
    loopjoin::stJoin join;
    entry.bReadable = loopjoin::measure(strPath, join);
    if (entry.bReadable) {
        entry.mark.bClick = join.bAudible;
        entry.mark.dRatioDb = join.dRatioDb;
        entry.mark.dJumpDbfs = join.dJumpDbfs;
    }
    const QMutexLocker lock(&cacheMutex());
    cache().insert(strPath, entry);
    mark = entry.mark;
    return entry.bReadable;
}
} // namespace

JJoinScanner::JJoinScanner(QObject* pParent)
    : QObject(pParent)
    , m_pThread(new QThread)
    , m_pWorker(new QObject)
{
    m_pThread->setObjectName(QStringLiteral("LoopJoinScanner"));
    m_pWorker->moveToThread(m_pThread);
    m_pThread->start(QThread::LowPriority);
}

JJoinScanner::~JJoinScanner()
{
    m_bStopping.store(true);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pWorker;
    delete m_pThread;
}

void JJoinScanner::request(const QStringList& lstPaths)
{
    if (lstPaths.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_pWorker,
        [this, lstPaths]() {
            Marks marks;
            for (const QString& path : lstPaths) {
                // The scanner waits for this thread before it goes, so `this` is alive here.
                if (m_bStopping.load())
                    return;
                // A file that cannot be read is reported too, without a mark: an old mark of
                // the same path must not stay.
                stMark mark;
                if (!markOf(path, mark))
                    mark = stMark();
                marks.insert(path, mark);
            }
            // Queued to the scanner's thread; dropped if the scanner is gone by then.
            QMetaObject::invokeMethod(
                this, [this, marks]() { Q_EMIT measured(marks); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
