/*
 * Polls the facade on its own thread. Each round detects the pedal and emits deviceDetected or
 * deviceRemoved only when the state changes. While a pedal is detected, it reads the memory
 * figures and emits memoryStatus when either free figure differs from the last one read. A pause
 * skips rounds without detecting, and clearing bRunning ends the loop within about 50 ms.
 */
#include "device/jdevicemanagerthread.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"

#include <QDeadlineTimer>

JDeviceManagerThread::JDeviceManagerThread(QObject* parent, int iPollIntervalMs)
    : QThread(parent)
    , m_iPollIntervalMs(iPollIntervalMs)
{
    setObjectName(QStringLiteral("JDeviceManagerThread"));
}

JDeviceManagerThread::~JDeviceManagerThread()
{
    // The destructor waits for run to return, so the thread object never goes away while polling.
    bRunning = false;
    wait();
}

void JDeviceManagerThread::run()
{
    J_TRACE();
    J_LOG_DEBUG("Device polling started");
    stDeviceData record;
    record.strDeviceName = QStringLiteral("");
    record.bInternal = true;

    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // The facade must exist before the thread starts; without it polling ends at once.
    if (facade == nullptr) {
        J_LOG_WARNING("Device polling started without a device facade");
        return;
    }
    while (bRunning) {
        if (isPaused()) {
            QThread::msleep(50);
            continue;
        }
        // m_bDeviceDetected tells DetectDevice whether a pedal was already known, and the record
        // it fills is the one emitted.
        const bool connected = facade->DetectDevice(m_bDeviceDetected, &record) != nullptr;
        if (connected && !m_bDeviceDetected) {
            m_bDeviceDetected = true;
            Q_EMIT deviceDetected(record);
        } else if (!connected && m_bDeviceDetected) {
            m_bDeviceDetected = false;
            Q_EMIT deviceRemoved();
        }
        if (m_bDeviceDetected) {
            int freeInt = 0;
            int usedInt = 0;
            int freeExt = 0;
            int usedExt = 0;
            // Figures from a poll in which the pedal did not answer are not figures: nothing is
            // reported, and the next poll compares with the last real ones.
            if (facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt)) {
                if (freeInt != m_iMemFreeIntOld || freeExt != m_iMemFreeExtOld)
                    Q_EMIT memoryStatus(freeInt, usedInt, freeExt, usedExt);
                m_iMemFreeIntOld = freeInt;
                m_iMemFreeExtOld = freeExt;
            }
        }
        if (!bRunning) {
            J_LOG_DEBUG("Exiting loop");
            break;
        }
        // Sleep in short steps so that clearing the flag stops the thread promptly.
        const QDeadlineTimer deadline(m_iPollIntervalMs);
        // Example: an interval of 2000 ms sleeps in 40 steps of 50 ms; with 30 ms left the last
        // step is 30 ms, and at least 1 ms, so the loop never spins with no sleep.
        while (bRunning && !deadline.hasExpired())
            QThread::msleep(static_cast<unsigned long>(
                std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime()))));
    }
    J_LOG_DEBUG("Device polling ended");
}
