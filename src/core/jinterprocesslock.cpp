/*
 * Holds an exclusive fcntl write lock over a whole lock file. The lock is polled rather than
 * waited on, so a timeout can apply. Calls to enter and exit nest by counting within one object,
 * and only the outermost exit releases the lock. The file is opened once in the constructor; when
 * that fails, every enter fails.
 */
#include "core/jinterprocesslock.h"

#include "core/logging.h"
#include "core/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

JInterProcessLock::JInterProcessLock(const QString& strName, const QString& strFolder)
    : m_strName(strName)
{
    J_TRACE();
    const QString folder = strFolder.isEmpty() ? paths::lockFolder() : strFolder;
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + strName);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Descriptor 0 doubles as "no file"; a real descriptor 0 (stdin closed) is moved away from it.
    if (fd == 0) {
        // Duplicated to the lowest free descriptor of 1 or more, keeping close-on-exec.
        m_iFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
    } else if (fd > 0) {
        m_iFd = fd;
    }
    if (m_iFd <= 0)
        m_iFd = 0;
}

JInterProcessLock::~JInterProcessLock()
{
    // Releases a held lock however deep the nesting, by dropping the count to one before exit().
    if (m_iCount > 0) {
        m_iCount = 1;
        exit();
    }
    if (m_iFd > 0)
        ::close(m_iFd);
}

bool JInterProcessLock::enter(int iTimeoutMs)
{
    if (m_iFd == 0)
        return false;
    if (m_iCount > 0) {
        ++m_iCount;
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        struct flock fl { };
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        // A length of 0 covers the whole file, however long it grows.
        fl.l_len = 0;
        if (::fcntl(m_iFd, F_SETLK, &fl) == 0) {
            ++m_iCount;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (iTimeoutMs == 0)
            return false;
        if (iTimeoutMs > 0 && timer.elapsed() >= iTimeoutMs)
            return false;
        // F_SETLK never blocks, so the timeout is checked between tries made every 10 ms.
        QThread::msleep(10);
    }
}

void JInterProcessLock::exit()
{
    if (m_iCount <= 0 || m_iFd == 0)
        return;
    if (--m_iCount > 0)
        return;
    struct flock fl { };
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // Retried only when interrupted by a signal; any other failure is left as it is.
    while (::fcntl(m_iFd, F_SETLKW, &fl) != 0 && errno == EINTR) { }
}
