#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "link/serialport.h"

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args, 0, 0, parsed, error))
        return cli::fail(error, 2);
    const QStringList paths = parsed.strPort.isEmpty()
        ? SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values()
        : QStringList {parsed.strPort};
    if (paths.isEmpty())
        return cli::fail(QStringLiteral("no pedal found (is it plugged in and switched on?)"));
    int answered = 0;
    for (const QString& path : paths) {
        QString line;
        if (devicecli::probe(path, line, error)) {
            cli::out(line);
            ++answered;
        } else {
            cli::err(QStringLiteral("loopdesk-cli: ") + error);
        }
    }
    return answered > 0 ? 0 : 1;
}

const CliCommandRegistrar registrar({
    QStringLiteral("devices"),
    QStringLiteral("list the pedals found: device path, name, family and device id, firmware"),
    QStringLiteral("Usage: loopdesk-cli devices [--port PATH]\n\n"
                   "Lists every connected pedal with its serial device path, name, family and device\n"
                   "identifiers and firmware version (tab-separated, one pedal a line).\n\n"
                   "  --port PATH   ask only the pedal on this serial device"),
    run,
});
} // namespace
