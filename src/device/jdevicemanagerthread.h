#pragma once

#include "core/stdevicedata.h"

#include <QThread>

#include <atomic>

// Polls the device facade and turns what it finds into three signals: a pedal appeared, it went
// away, its free memory changed. deviceDetected carries a copy of the record: receivers on other
// threads never share this thread's own. The facade must exist before start() and outlive the
// thread; polling ends at once when there is none.
class JDeviceManagerThread : public QThread {
    Q_OBJECT
public:
    explicit JDeviceManagerThread(QObject* parent = nullptr, int iPollIntervalMs = 2000);
    ~JDeviceManagerThread() override;

    // Cleared by the owner to stop the loop; it ends within one poll interval.
    std::atomic<bool> bRunning {true};
    // While above 0 no poll starts (a firmware transfer has the line to itself); a poll already
    // under way finishes first. Each pause is matched by a resume.
    void pause() { m_iPaused.fetch_add(1); }
    void resume() { m_iPaused.fetch_sub(1); }
    bool isPaused() const { return m_iPaused.load() > 0; }

Q_SIGNALS:
    void deviceDetected(const stDeviceData& deviceData);
    void deviceRemoved();
    void memoryStatus(int iMemoryFreeInt, int iMemoryUsedInt, int iMemoryFreeExt, int iMemoryUsedExt);

protected:
    void run() override;

private:
    const int m_iPollIntervalMs;
    std::atomic<int> m_iPaused {0};
    bool m_bDeviceDetected = false;
    int m_iMemFreeIntOld = 0;
    int m_iMemFreeExtOld = 0;
};
