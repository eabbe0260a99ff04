#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class SerialPort;
class SerialPortInputStream;

// Told synchronously, on the receive thread and with the stream's lock held, after each block
// arrives; it may call read() on the stream from within.
class SerialPortInputListener {
public:
    virtual ~SerialPortInputListener() = default;
    virtual void changeListenerCallback(SerialPortInputStream& stream) = 0;
    // The line hung up (the device went away); the receive thread ends after this call.
    virtual void lineHungUp(SerialPortInputStream& /*stream*/) { }
};

// Drains the device into a receive buffer on the thread "SerialInThread".
class SerialPortInputStream : public QThread {
public:
    // The port is not owned; the thread starts at once.
    explicit SerialPortInputStream(SerialPort* pPort);
    ~SerialPortInputStream() override;

    // Never waits: copies and removes up to iMaxBytes buffered bytes.
    int read(char* pDest, int iMaxBytes);
    qint64 getTotalLength();
    bool isExhausted();
    qint64 getPosition() const { return -1; }
    bool setPosition(qint64) { return false; }
    QString readNextLine();

    void addChangeListener(SerialPortInputListener* pListener);
    void removeChangeListener(SerialPortInputListener* pListener);
    // 0: no notification; 1: notify the listeners after every received block.
    void setNotify(int iMode);

protected:
    void run() override;

private:
    SerialPort* m_pPort;
    QRecursiveMutex m_lock; // guards the buffer, the count, the listeners and the mode
    QByteArray m_buffer;
    QList<SerialPortInputListener*> m_listeners;
    int m_iNotify = 0;
};

// Feeds a send buffer to the device on the thread "SerialOutThread".
class SerialPortOutputStream : public QThread {
public:
    explicit SerialPortOutputStream(SerialPort* pPort);
    ~SerialPortOutputStream() override;

    // Appends to the send buffer; never touches the device.
    bool write(const void* pData, int iNumBytes);
    // Passes what the device takes at once and wakes the send thread for the rest; does not
    // wait until the data has left.
    void flush();
    qint64 getBytesWrittenSinceLastFlush();
    qint64 getPosition() const { return -1; }
    bool setPosition(qint64) { return false; }
    qint64 pendingBytes();

protected:
    void run() override;

private:
    void writePendingLocked();

    SerialPort* m_pPort;
    QMutex m_lock; // guards the buffer and both counts
    QWaitCondition m_wakeUp;
    QByteArray m_buffer;
    qint64 m_iSinceFlush = 0;
};

namespace serialstreams {
// Stops a stream thread: asks it to end and waits (500 ms, then on, so that a thread is never
// destroyed while it runs).
void stopThread(QThread& thread);
} // namespace serialstreams
