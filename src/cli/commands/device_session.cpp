#include "cli/commands/device_session.h"

#include "cli/clicommand.h"
#include "cli/commands/device_safewrite.h"

#include "device/jdeviceinterface.h"
#include "link/serialport.h"

#include <QFileInfo>

DeviceSession::~DeviceSession()
{
    if (m_pFacade != nullptr)
        JDeviceInterface::DestroyInstance();
}

bool DeviceSession::open(const stDeviceArgs& args, QString& strError)
{
    // The session owns the facade for the length of the command; nothing runs beside it.
    m_pFacade = JDeviceInterface::CreateInstance();
    m_data.strDeviceName = QStringLiteral("");
    m_data.bInternal = args.bInternal;
    if (!args.strPort.isEmpty()) {
        if (!QFileInfo::exists(args.strPort)) {
            strError = QStringLiteral("%1 does not exist").arg(args.strPort);
            return false;
        }
        if (m_pFacade->ConnectToPort(args.strPort, &m_data) == nullptr) {
            strError = QStringLiteral("no pedal answers on %1").arg(args.strPort);
            return false;
        }
        devicecli::offerInterrupted(m_pFacade->deviceInfo());
        reportCleanup();
        return true;
    }
    const QStringList paths = SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values();
    if (paths.isEmpty()) {
        strError = QStringLiteral("no pedal found (is it plugged in and switched on?)");
        return false;
    }
    if (m_pFacade->DetectDevice(false, &m_data) == nullptr) {
        strError = QStringLiteral("the pedal on %1 does not answer").arg(paths.first());
        return false;
    }
    devicecli::offerInterrupted(m_pFacade->deviceInfo());
    reportCleanup();
    return true;
}

void DeviceSession::reportCleanup()
{
    for (const QString& line : m_pFacade->takeCleanupReport())
        cli::err(QStringLiteral("loopdesk-cli: ") + cli::printable(line));
}

namespace devicecli {

bool probe(const QString& strPath, QString& strLine, QString& strError)
{
    DeviceSession session;
    stDeviceArgs args;
    args.strPort = strPath;
    if (!session.open(args, strError))
        return false;
    const ZentrelClient::sDeviceInfo info = session.facade().deviceInfo();
    const auto hex = [](int value) { return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')); };
    const QChar tab = QLatin1Char('\t');
    strLine = cli::printable(strPath) + tab + cli::printable(info.name) + tab + QStringLiteral("family ")
        + hex(info.familyId) + tab + QStringLiteral("device ") + hex(info.deviceId) + tab
        + QStringLiteral("firmware ") + hex(info.firmwareVersion);
    return true;
}

} // namespace devicecli
