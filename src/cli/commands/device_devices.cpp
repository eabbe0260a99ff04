/*
 * Lists the pedals reachable over serial: the one path given by --port, or else every path that
 * serial-port discovery returns. It opens a DeviceSession on each path in turn and reads that
 * pedal's identity from the session's facade. Each pedal that answers becomes either one
 * tab-separated text line or one object in a JSON array, and the array is printed once after the
 * loop. A path whose session fails to open is reported on standard error and skipped. The exit
 * status tells whether at least one pedal answered.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "device/jdeviceinterface.h"
#include "link/serialport.h"

#include <QJsonArray>

namespace {
// Gives "0x" and at least four lowercase hex digits, zero-padded: 255 gives "0x00ff". The width is
// a minimum, so 0x12345 stays "0x12345".
QString hex4(int iValue)
{
    return QStringLiteral("0x%1").arg(iValue, 4, 16, QLatin1Char('0'));
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("devices"));
    stDeviceArgs parsed;
    // Allows only --json besides the shared --port, and no positional arguments.
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_JSON, 0, parsed))
        return parser.status();
    QString error;
    // Discovery returns a keyed container, so its values() are the device paths.
    const QStringList paths = parsed.strPort.isEmpty()
        ? SerialPort::getSerialPortPaths(SerialPort::eTarvoDevices).values()
        : QStringList {parsed.strPort};
    // Fails before any session is opened, with the no-pedal status.
    if (paths.isEmpty())
        return cli::fail(
            QStringLiteral("no pedal found (is it plugged in and switched on?)"), cli::E_EXIT_NO_PEDAL);
    QJsonArray found;
    int answered = 0;
    for (const QString& path : paths) {
        // Each pedal is asked in a session of its own, released before the next is opened.
        ZentrelClient::sDeviceInfo info;
        {
            DeviceSession session;
            // Each session gets a copy of the arguments with the port fixed to this path, so it
            // opens that device rather than discovering one.
            stDeviceArgs one = parsed;
            one.strPort = path;
            if (!session.open(one, error)) {
                cli::err(QStringLiteral("loopdesk-cli: ") + error);
                // The pedal is not counted, and the loop goes on with the next path.
                continue;
            }
            info = session.facade().deviceInfo();
        }
        // Counts only pedals whose session opened. With three paths of which one fails, answered
        // is 2 and the command still succeeds.
        ++answered;
        if (parsed.bJson) {
            found.append(QJsonObject {{QStringLiteral("path"), path}, {QStringLiteral("name"), info.name},
                {QStringLiteral("familyId"), hex4(info.familyId)},
                {QStringLiteral("deviceId"), hex4(info.deviceId)},
                {QStringLiteral("firmware"), hex4(info.firmwareVersion)}});
            // In JSON mode nothing is printed per pedal; the array goes out once after the loop.
            continue;
        }
        const QChar tab = QLatin1Char('\t');
        // Fields come in the order the help text gives: path, name, family, device, firmware.
        cli::out(cli::printable(path) + tab + cli::printable(info.name) + tab + QStringLiteral("family ")
            + hex4(info.familyId) + tab + QStringLiteral("device ") + hex4(info.deviceId) + tab
            + QStringLiteral("firmware ") + hex4(info.firmwareVersion));
    }
    // The document lists the pedals that answered (none when none did); the others are named on
    // standard error.
    if (parsed.bJson)
        jsonout::print(QJsonObject {{QStringLiteral("devices"), found}});
    // Returns success if any pedal answered; only when none did is it the no-pedal status.
    return answered > 0 ? cli::E_EXIT_DONE : cli::E_EXIT_NO_PEDAL;
}

// Registers the command name, its one-line summary, its help text with the pedal environment notes
// appended, and run.
const CliCommandRegistrar registrar({
    QStringLiteral("devices"),
    QStringLiteral("list the pedals found: device path, name, family and device id, firmware"),
    QStringLiteral("Usage: loopdesk-cli devices [--json] [--port PATH]\n\n"
                   "Lists every connected pedal with its serial device path, name, family and device\n"
                   "identifiers and firmware version (tab-separated, one pedal a line). A pedal that\n"
                   "does not answer is named on standard error; none answering is exit status 3.\n\n"
                   "  --json        print one JSON document instead of text\n"
                   "  --port PATH   ask only the pedal on this serial device (default: LOOPDESK_PORT)\n\n"
                   "Examples:\n"
                   "  loopdesk-cli devices\n"
                   "  loopdesk-cli devices --json --port=/dev/ttyACM0")
        + cli::helpEnd(cli::E_ENV_PEDAL),
    run,
});
} // namespace
