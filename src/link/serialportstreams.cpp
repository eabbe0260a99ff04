/*
 * Moves bytes between a SerialPort and two buffers, each served by its own thread. The receive
 * thread polls the descriptor, appends what arrives to a buffer that callers drain with read(),
 * and tells registered listeners about new data or a hung-up line. The send thread and flush()
 * push out, through the non-blocking descriptor, what write() buffered. Both threads start in
 * their constructors, loop until interruption is requested or the port has no descriptor, and are
 * stopped through stopThread() in their destructors.
 */
#include "link/serialportstreams.h"

#include "core/logging.h"
#include "link/serialport.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {
// Most bytes moved by one read() or write() call.
constexpr int kBlock = 8192;
constexpr int kReadWakeMs = 500;
constexpr int kWriteWakeMs = 100;
} // namespace

void serialstreams::stopThread(QThread& thread)
{
    thread.requestInterruption();
    // A thread still inside a listener callback can take longer; the warning is logged and the
    // wait goes on without limit, so the QThread is never destroyed while running.
    if (!thread.wait(QDeadlineTimer(kReadWakeMs))) {
        J_LOG_WARNING("%s did not stop within %d ms", qPrintable(thread.objectName()), kReadWakeMs);
        thread.wait();
    }
}

SerialPortInputStream::SerialPortInputStream(SerialPort* pPort)
    : m_pPort(pPort)
{
    setObjectName(QStringLiteral("SerialInThread"));
    start();
}

SerialPortInputStream::~SerialPortInputStream()
{
    // Stopping before the members are destroyed keeps run() from appending to a freed buffer.
    serialstreams::stopThread(*this);
}

int SerialPortInputStream::read(char* pDest, int iMaxBytes)
{
    const QMutexLocker lock(&m_lock);
    // E.g. 10 bytes buffered and iMaxBytes 4: 4 are copied and 6 stay; a non-positive iMaxBytes or
    // an empty buffer returns 0.
    const int n = int(qMin<qsizetype>(iMaxBytes, m_buffer.size()));
    if (n <= 0)
        return 0;
    std::memcpy(pDest, m_buffer.constData(), size_t(n));
    m_buffer.remove(0, n);
    return n;
}

qint64 SerialPortInputStream::getTotalLength()
{
    const QMutexLocker lock(&m_lock);
    return m_buffer.size();
}

bool SerialPortInputStream::isExhausted()
{
    return getTotalLength() == 0;
}

QString SerialPortInputStream::readNextLine()
{
    QByteArray line;
    char c = 0;
    // Stops at '\n' or when the buffer runs dry, so a line whose newline has not arrived yet comes
    // back in part with its bytes consumed; trimmed() also drops a '\r'.
    while (read(&c, 1) == 1 && c != '\n')
        line.append(c);
    return QString::fromUtf8(line).trimmed();
}

void SerialPortInputStream::addChangeListener(SerialPortInputListener* pListener)
{
    const QMutexLocker lock(&m_lock);
    if (!m_listeners.contains(pListener))
        m_listeners.append(pListener);
}

void SerialPortInputStream::removeChangeListener(SerialPortInputListener* pListener)
{
    const QMutexLocker lock(&m_lock);
    m_listeners.removeAll(pListener);
}

void SerialPortInputStream::setNotify(int iMode)
{
    const QMutexLocker lock(&m_lock);
    m_iNotify = iMode;
}

void SerialPortInputStream::run()
{
    char block[kBlock];
    while (!isInterruptionRequested() && m_pPort && m_pPort->exists()) {
        // Waits in short slices so that a stop request is seen within 100 ms.
        pollfd p {m_pPort->descriptor(), POLLIN, 0};
        const int r = ::poll(&p, 1, kWriteWakeMs);
        if (r <= 0)
            continue;
        const bool bRead = (p.revents & POLLIN) != 0;
        const ssize_t n = bRead ? ::read(p.fd, block, sizeof block) : -1;
        // EAGAIN and EINTR are transient; only another read error ends the thread.
        const bool bFailed = bRead && n < 0 && errno != EAGAIN && errno != EINTR;
        if (n <= 0) {
            // A hung-up line stays hung up: tell the listeners (so that waiting exchanges fail
            // now rather than at their timeouts) and stop reading.
            if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || bFailed) {
                // Listeners run with the lock held; it is recursive so that a callback can call
                // read() on this stream from the same thread.
                const QMutexLocker lock(&m_lock);
                for (SerialPortInputListener* pListener : std::as_const(m_listeners))
                    pListener->lineHungUp(*this);
                break;
            }
            continue;
        }
        const QMutexLocker lock(&m_lock);
        m_buffer.append(block, n);
        // In mode 0 the data just accumulates until someone reads it.
        if (m_iNotify == 1)
            for (SerialPortInputListener* pListener : std::as_const(m_listeners))
                pListener->changeListenerCallback(*this);
    }
}

SerialPortOutputStream::SerialPortOutputStream(SerialPort* pPort)
    : m_pPort(pPort)
{
    setObjectName(QStringLiteral("SerialOutThread"));
    start();
}

SerialPortOutputStream::~SerialPortOutputStream()
{
    {
        const QMutexLocker lock(&m_lock);
        requestInterruption();
        m_wakeUp.wakeAll();
    }
    serialstreams::stopThread(*this);
}

bool SerialPortOutputStream::write(const void* pData, int iNumBytes)
{
    const QMutexLocker lock(&m_lock);
    m_buffer.append(static_cast<const char*>(pData), iNumBytes);
    m_iSinceFlush += iNumBytes;
    return true;
}

void SerialPortOutputStream::flush()
{
    const QMutexLocker lock(&m_lock);
    m_iSinceFlush = 0;
    // Hand the bytes to the device right here when it takes them at once (the descriptor never
    // blocks): this saves a thread wake-up per message. What is left goes by the send thread.
    writePendingLocked();
    if (!m_buffer.isEmpty())
        m_wakeUp.wakeAll();
}

void SerialPortOutputStream::writePendingLocked()
{
    const int fd = m_pPort ? m_pPort->descriptor() : -1;
    while (fd != -1 && !m_buffer.isEmpty()) {
        // Only what the device took is removed: e.g. 20000 bytes pending, 8192 accepted, then
        // EAGAIN leaves 11808 for the send thread.
        const ssize_t n = ::write(fd, m_buffer.constData(), size_t(qMin<qsizetype>(m_buffer.size(), kBlock)));
        if (n <= 0)
            return;
        m_buffer.remove(0, n);
    }
}

qint64 SerialPortOutputStream::getBytesWrittenSinceLastFlush()
{
    const QMutexLocker lock(&m_lock);
    return m_iSinceFlush;
}

qint64 SerialPortOutputStream::pendingBytes()
{
    const QMutexLocker lock(&m_lock);
    return m_buffer.size();
}

void SerialPortOutputStream::run()
{
    while (!isInterruptionRequested() && m_pPort && m_pPort->exists()) {
        {
            QMutexLocker lock(&m_lock);
            if (m_buffer.isEmpty())
                m_wakeUp.wait(&m_lock, kWriteWakeMs);
            if (m_buffer.isEmpty())
                continue;
        }
        pollfd p {m_pPort->descriptor(), POLLOUT, 0};
        if (::poll(&p, 1, kWriteWakeMs) <= 0 || !(p.revents & POLLOUT)) {
            // On a hung-up line poll() returns at once; the pause keeps the loop from spinning
            // until the port is closed.
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
                QThread::msleep(50);
            continue;
        }
        // Writes happen under the lock (they never block), so that flush() and this thread
        // cannot send the same bytes twice.
        const QMutexLocker lock(&m_lock);
        writePendingLocked();
    }
}
