#include "support/pluggedpedal.h"

#include "core/stdevicedata.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"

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
    return JDeviceInterface::CreateInstance()->ConnectToPort(m_sim.devicePath(), &data) != nullptr;
}

void PluggedPedal::stopPolling()
{
    if (!m_pPoller)
        return;
    m_pPoller->bRunning = false;
    m_pPoller->wait();
    QCoreApplication::processEvents();
    m_pPoller.reset();
}

QString PluggedPedal::bracketProblem(int iMinChanges, bool bOpenAllowed) const
{
    QFile file(tracePath());
    if (!file.open(QIODevice::ReadOnly))
        return iMinChanges == 0 ? QString() : QStringLiteral("no trace written");
    int depth = 0;
    int changes = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line == "begin") {
            ++depth;
        } else if (line == "end") {
            --depth;
        } else if (line.startsWith("0 ")) {
            return QStringLiteral("a change outside the loop-update commands: ") + QString::fromUtf8(line);
        } else {
            ++changes;
        }
    }
    if (depth != 0 && !(bOpenAllowed && depth == 1))
        return QStringLiteral("%1 loop-update brackets left open").arg(depth);
    if (changes < iMinChanges)
        return QStringLiteral("%1 changes, expected at least %2").arg(changes).arg(iMinChanges);
    return {};
}
