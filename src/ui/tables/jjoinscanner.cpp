#include "ui/tables/jjoinscanner.h"

#include "audio/loopjoin.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>

#include <utility>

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

// Lives on the scanner's thread. Paths and figures pass through two lists under one mutex and
// the queued calls carry no arguments: every copy and release of the shared texts happens in
// this file, where the mutex orders them.
class JJoinWorker : public QObject {
    Q_OBJECT
public:
    explicit JJoinWorker(const std::atomic_bool& bStopping)
        : m_bStopping(bStopping)
    {
    }

    void post(const QStringList& lstPaths)
    {
        const QMutexLocker lock(&m_mutex);
        m_lstPending << lstPaths;
    }
    JJoinScanner::Marks take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_done, {});
    }
    // Once the thread has stopped: the lock orders the thread's last writes before the lists go.
    void drop()
    {
        const QMutexLocker lock(&m_mutex);
        m_lstPending.clear();
        m_done.clear();
    }

Q_SIGNALS:
    void measured();

public Q_SLOTS:
    void measure()
    {
        // The thread's last touch of this object on every way out, ordered by the lock before
        // drop() and the object's end (the thread's wait alone happens where the sanitizer
        // cannot see it). Declared first, so it runs after every local is gone.
        const auto lastTouch = qScopeGuard([this]() { const QMutexLocker lock(&m_mutex); });
        QStringList paths;
        {
            const QMutexLocker lock(&m_mutex);
            paths.swap(m_lstPending);
        }
        if (paths.isEmpty())
            return;
        JJoinScanner::Marks marks;
        for (const QString& path : std::as_const(paths)) {
            if (m_bStopping.load())
                return;
            // A file that cannot be read is reported too, without a mark: an old mark of the
            // same path must not stay.
            JJoinScanner::stMark mark;
            if (!markOf(path, mark))
                mark = JJoinScanner::stMark();
            marks.insert(path, mark);
        }
        {
            const QMutexLocker lock(&m_mutex);
            m_done.insert(marks);
        }
        Q_EMIT measured();
    }

private:
    const std::atomic_bool& m_bStopping;
    QMutex m_mutex; // guards the two lists below
    QStringList m_lstPending;
    JJoinScanner::Marks m_done;
};

JJoinScanner::JJoinScanner(QObject* pParent)
    : QObject(pParent)
    , m_pThread(new QThread)
    , m_pWorker(new JJoinWorker(m_bStopping))
{
    m_pThread->setObjectName(QStringLiteral("LoopJoinScanner"));
    m_pWorker->moveToThread(m_pThread);
    auto* pWorker = static_cast<JJoinWorker*>(m_pWorker);
    // Queued to this thread; dropped with the scanner.
    connect(pWorker, &JJoinWorker::measured, this, [this, pWorker]() {
        const Marks marks = pWorker->take();
        if (!marks.isEmpty())
            Q_EMIT measured(marks);
    });
    m_pThread->start(QThread::LowPriority);
}

JJoinScanner::~JJoinScanner()
{
    m_bStopping.store(true);
    m_pThread->quit();
    m_pThread->wait();
    static_cast<JJoinWorker*>(m_pWorker)->drop();
    delete m_pWorker;
    delete m_pThread;
}

void JJoinScanner::request(const QStringList& lstPaths)
{
    if (lstPaths.isEmpty())
        return;
    static_cast<JJoinWorker*>(m_pWorker)->post(lstPaths);
    QMetaObject::invokeMethod(m_pWorker, "measure", Qt::QueuedConnection);
}

#include "jjoinscanner.moc"
