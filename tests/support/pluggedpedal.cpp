/*
 * Connects a PedalSim to the program's device layer for one test. The constructor points
 * LOOPDESK_SYSFS_ROOT at a private folder, and start() passes that same folder and a trace path to
 * the simulator, so both sides use one sysfs tree. connectFacade() then attaches the device
 * interface, which storeInternalRows() needs to read the pedal. The destructor stops polling
 * before it stops the simulator, and clears the variable last.
 */
#include "support/pluggedpedal.h"

#include "core/stdevicedata.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "library/slotrows.h"

#include <QCoreApplication>
#include <QFile>

PluggedPedal::PluggedPedal()
{
    qputenv("LOOPDESK_SYSFS_ROOT", m_sysfs.path().toLocal8Bit());
}

PluggedPedal::~PluggedPedal()
{
    stopPolling();
    m_sim.stop();
    qunsetenv("LOOPDESK_SYSFS_ROOT");
}

bool PluggedPedal::start(const QStringList& lstArguments)
{
    return m_sim.start(lstArguments
        + QStringList {QStringLiteral("--sysfs"), m_sysfs.path(), QStringLiteral("--trace"), tracePath()});
}

QString PluggedPedal::slotFolder(bool bInternal, int iSlot) const
{
    return (bInternal ? m_sim.internalFolder() : m_sim.cardFolder())
        + QStringLiteral("/Patch%1").arg(iSlot, 2, 10, QLatin1Char('0'));
}

bool PluggedPedal::connectFacade()
{
    stDeviceData data;
    // A null port from ConnectToPort means the connection failed.
    return JDeviceInterface::CreateInstance()->ConnectToPort(m_sim.devicePath(), &data) != nullptr;
}

void PluggedPedal::stopPolling()
{
    if (!m_pPoller)
        return;
    // Clearing the flag ends the thread's loop, and wait() joins the thread. processEvents() then
    // handles events the thread already posted, before the thread object is destroyed.
    m_pPoller->bRunning = false;
    m_pPoller->wait();
    QCoreApplication::processEvents();
    m_pPoller.reset();
}

QString PluggedPedal::bracketProblem(int iMinChanges, bool bOpenAllowed) const
{
    return PedalSim::bracketProblem(tracePath(), iMinChanges, bOpenAllowed);
}

QString PluggedPedal::storeInternalRows(JDatabaseManager& db, const QString& strModel)
{
    stDeviceData listing;
    listing.bInternal = true;
    QString error;
    // An error is returned as text; an empty result means every step worked.
    if (!JDeviceInterface::GetInstance()->loadInternalLoops(&listing, nullptr, &error))
        return error;
    if (!slotrows::writeSlots(
            db, slotrows::stOwner::device(m_sim.devicePath(), strModel, true), 200, listing.listLoops))
        return QStringLiteral("the device rows were not stored");
    return {};
}
