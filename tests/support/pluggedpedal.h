#pragma once

#include "device/jdevicemanagerthread.h"
#include "support/pedalsim.h"

#include <QObject>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class JDatabaseManager;

// The simulated pedal plugged in for one test: its fake sysfs tree (LOOPDESK_SYSFS_ROOT points
// at it while the object lives), its trace of loop-update commands and file changes, and either
// a direct connection of the device facade or the real polling thread feeding a resource pane.
class PluggedPedal {
public:
    PluggedPedal();
    ~PluggedPedal();
    PluggedPedal(const PluggedPedal&) = delete;
    PluggedPedal& operator=(const PluggedPedal&) = delete;

    // Starts the simulator with `lstArguments` plus the sysfs tree and the trace.
    bool start(const QStringList& lstArguments = {});
    PedalSim& sim() { return m_sim; }
    QString tracePath() const { return m_work.path() + QStringLiteral("/trace"); }
    QString workFolder() const { return m_work.path(); }
    // The slot's folder in the simulator's memory ("…/internal/Patch07").
    QString slotFolder(bool bInternal, int iSlot) const;

    // Connects the facade (made if needed) to the simulator's port without polling.
    bool connectFacade();
    // Scans the connected pedal's internal memory and stores its device rows as detection does
    // (all 200 slots, as model `strModel`); empty, or why not.
    QString storeInternalRows(JDatabaseManager& db, const QString& strModel);
    // Starts the polling thread wired to the pane (the resource pane) as the main window wires
    // it; stopped by stopPolling() or the destructor. A template, so that the tests of the layers
    // below the window use the pedal without linking widget code.
    template <class Pane> void startPolling(Pane* pPane, int iIntervalMs = 100)
    {
        m_pPoller = std::make_unique<JDeviceManagerThread>(nullptr, iIntervalMs);
        QObject::connect(
            m_pPoller.get(), &JDeviceManagerThread::deviceDetected, pPane, &Pane::onDeviceDetected);
        QObject::connect(
            m_pPoller.get(), &JDeviceManagerThread::deviceRemoved, pPane, &Pane::onDeviceRemoved);
        QObject::connect(
            m_pPoller.get(), &JDeviceManagerThread::memoryStatus, pPane, &Pane::updateMemoryStatus);
        m_pPoller->start();
    }
    void stopPolling();

    // Empty when every file change in the trace lies between a begin and an end command, every
    // bracket is closed (the last may stay open when the pedal was pulled during it), and there
    // are at least `iMinChanges` changes; else what is wrong.
    QString bracketProblem(int iMinChanges = 1, bool bOpenAllowed = false) const;

private:
    QTemporaryDir m_sysfs;
    QTemporaryDir m_work;
    PedalSim m_sim;
    std::unique_ptr<JDeviceManagerThread> m_pPoller;
};
