#include "cli/commands/device_session.h"

#include "cli/clicommand.h"
#include "cli/commands/device_safewrite.h"

#include "device/jdeviceinterface.h"
#include "link/serialport.h"

#include <QFileInfo>
#include <QThread>

#include <functional>

DeviceSession::~DeviceSession()
{
    if (m_pFacade != nullptr)
        JDeviceInterface::DestroyInstance();
}

namespace {
// A pedal may still be working through what a command killed a moment ago had already sent (its
// answers then go nowhere): asked again after a pause, it answers. A pedal that is not there
// costs the pauses once (a busy one under load needed more than two 0.7 s pauses).
constexpr int kIdentifyAttempts = 3;
constexpr unsigned long kIdentifyPauseMs = 1500;

bool identify(const std::function<bool()>& attempt)
{
    for (int i = 0; i < kIdentifyAttempts; ++i) {
        if (i > 0)
            QThread::msleep(kIdentifyPauseMs);
        if (attempt())
            return true;
    }
    return false;
}
} // namespace

bool DeviceSession::open(const stDeviceArgs& args, QString& strError)
{
    // The session owns the facade for the length of the command; nothing runs beside it.
    m_pFacade = JDeviceInterface::CreateInstance();
    m_data.strDeviceName = QStringLiteral("");
    m_data.bInternal = args.bInternal;
    if (!args.strPort.isEmpty()) {
        // A port from the environment is named as such: the user may not remember setting it.
        const QString port = args.bPortFromEnvironment
            ? QStringLiteral("%1 (LOOPDESK_PORT)").arg(cli::printable(args.strPort))
            : cli::printable(args.strPort);
        if (!QFileInfo::exists(args.strPort)) {
            strError = QStringLiteral("%1 does not exist").arg(port);
            return false;
        }
        if (!identify([&] { return m_pFacade->ConnectToPort(args.strPort, &m_data) != nullptr; })) {
            strError = QStringLiteral("no pedal answers on %1").arg(port);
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
    if (!identify([&] { return m_pFacade->DetectDevice(false, &m_data) != nullptr; })) {
        strError = QStringLiteral("the pedal on %1 does not answer").arg(paths.first());
        return false;
    }
    devicecli::offerInterrupted(m_pFacade->deviceInfo());
    reportCleanup();
    return true;
}

bool DeviceSession::stoppedAnswering()
{
    if (m_pFacade == nullptr)
        return false;
    if (ZentrelClient::lastAnswerLost() || !m_pFacade->isConnected())
        return true;
    // The exchanges after the one that failed may have been answered, or the failure came from
    // another thread's exchange: one more question tells whether the pedal answers now.
    qint32 card = 0;
    m_pFacade->client()->GetProperty({}, JDeviceInterface::kPropCard, &card);
    return ZentrelClient::lastAnswerLost();
}

int DeviceSession::fail(const QString& strMessage)
{
    return cli::fail(strMessage, stoppedAnswering() ? cli::E_EXIT_PEDAL_SILENT : cli::E_EXIT_FAILED);
}

void DeviceSession::reportCleanup()
{
    for (const QString& line : m_pFacade->takeCleanupReport())
        cli::err(QStringLiteral("loopdesk-cli: ") + cli::printable(line));
}
