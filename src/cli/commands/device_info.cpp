#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "device/jdeviceinterface.h"

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args, 0, 0, parsed, error))
        return cli::fail(error, 2);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    JDeviceInterface& facade = session.facade();
    const ZentrelClient::sDeviceInfo info = facade.deviceInfo();
    stDeviceData& data = session.data();
    // A figure the pedal did not give is an error, never printed as 0.
    if (!facade.Connected(&data))
        return cli::fail(ZentrelClient::lastAnswerLost() || !facade.isConnected()
                ? QStringLiteral("the pedal stopped answering")
                : QStringLiteral("the pedal did not give its memory figures"));
    // A card taken out while the figures were read leaves its figures at nothing: never printed
    // as an empty card.
    if (data.bHasExternalStorage) {
        qint32 card = 0;
        if (facade.client()->GetProperty({}, JDeviceInterface::kPropCard, &card) != 0 || card != 1)
            return cli::fail(QStringLiteral("the memory card was taken out while its figures were read"));
    }
    cli::out(QStringLiteral("Device:           %1").arg(cli::printable(data.strDeviceId)));
    cli::out(QStringLiteral("Name:             %1").arg(cli::printable(info.name)));
    cli::out(QStringLiteral("Family id:        0x%1").arg(info.familyId, 4, 16, QLatin1Char('0')));
    cli::out(QStringLiteral("Device id:        0x%1").arg(info.deviceId, 4, 16, QLatin1Char('0')));
    cli::out(QStringLiteral("Protocol:         %1").arg(info.protocolVersion));
    cli::out(QStringLiteral("Firmware:         0x%1").arg(info.firmwareVersion, 4, 16, QLatin1Char('0')));
    cli::out(QStringLiteral("GUID:             %1").arg(cli::printable(info.guid)));
    cli::out(QStringLiteral("Internal memory:  %1 MB used, %2 MB free")
                 .arg(data.iMemoryUsedInt)
                 .arg(data.iMemoryFreeInt));
    if (data.bHasExternalStorage)
        cli::out(QStringLiteral("Memory card:      %1 MB used, %2 MB free")
                     .arg(data.iMemoryUsedExt)
                     .arg(data.iMemoryFreeExt));
    else
        cli::out(QStringLiteral("Memory card:      none"));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("info"),
    QStringLiteral("who the pedal is and how much of its memory is used"),
    QStringLiteral("Usage: loopdesk-cli info [--port PATH]\n\n"
                   "Prints the pedal's identity (name, family and device id, firmware) and the used\n"
                   "and free memory of its internal memory and memory card in whole megabytes.\n\n"
                   "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
