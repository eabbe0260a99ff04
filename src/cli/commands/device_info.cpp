/*
 * Reports a pedal's identity and its memory use, or with --paths the local storage locations,
 * which needs no pedal. For a pedal, the device info is read from the session's facade, and then
 * Connected fills the session's stDeviceData with memory figures. Those figures must be present
 * before anything is printed. When the data reports external storage, a card property is read to
 * confirm the card is still there. Output is aligned text lines or one JSON object.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/pedalhistory.h"

#include <QSettings>

namespace {
// Gives "0x" and at least four zero-padded lowercase hex digits, e.g. 4096 gives "0x1000".
QString hex4(int iValue)
{
    return QStringLiteral("0x%1").arg(iValue, 4, 16, QLatin1Char('0'));
}

// Builds the used and free megabytes object shared by the internal memory and the card in the JSON
// output.
QJsonObject memoryJson(int iUsed, int iFree)
{
    return QJsonObject {{QStringLiteral("usedMB"), iUsed}, {QStringLiteral("freeMB"), iFree}};
}

// Where everything is kept, without asking a pedal.
int printPaths(bool json)
{
    // Snapshot and backup folders come from the pedal history's default roots; the other locations
    // come from paths.
    const pedalhistory::stRoots roots = pedalhistory::defaultRoots();
    // The text output follows this list's order. A QJsonObject keeps its keys sorted, so in JSON
    // the keys come out alphabetically.
    const QList<QPair<QString, QString>> places {
        {QStringLiteral("library"), paths::databaseFile()},
        {QStringLiteral("libraryAudio"), paths::libraryAudioFolder()},
        {QStringLiteral("snapshots"), roots.strSnapshots},
        {QStringLiteral("backups"), roots.strBackups},
        {QStringLiteral("preferences"),
            QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).fileName()},
        {QStringLiteral("log"), paths::logFile()},
        {QStringLiteral("cache"), paths::cacheFolder()},
        {QStringLiteral("lock"), paths::lockFolder()},
    };
    if (json) {
        QJsonObject document;
        for (const auto& [key, path] : places)
            document.insert(key, path);
        jsonout::print(document);
        return 0;
    }
    for (const auto& [key, path] : places)
        cli::out(QStringLiteral("%1 %2").arg(key + QLatin1Char(':'), -14).arg(cli::printable(path)));
    return 0;
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("info"));
    // --paths must be declared before parseArgs so the parser accepts it.
    parser.flag(QStringLiteral("paths"));
    stDeviceArgs parsed;
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_JSON, 0, parsed))
        return parser.status();
    if (parser.isSet(QStringLiteral("paths"))) {
        // --json stays allowed with --paths; a --port is refused as a usage error, because no
        // pedal is asked.
        if (parser.isSet(QStringLiteral("port")))
            return parser.fail(QStringLiteral("--paths takes no other option than --json"));
        return printPaths(parsed.bJson);
    }
    QString error;
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    JDeviceInterface& facade = session.facade();
    // Identity is taken from the facade before Connected reads the memory figures into the session
    // data.
    const ZentrelClient::sDeviceInfo info = facade.deviceInfo();
    stDeviceData& data = session.data();
    // A figure the pedal did not give is an error, never printed as 0.
    if (!facade.Connected(&data)) {
        // Tells a pedal that went silent, which gets its own exit status, from one that answered
        // without figures, which gets the default failure.
        if (session.stoppedAnswering())
            return cli::fail(QStringLiteral("the pedal stopped answering"), cli::E_EXIT_PEDAL_SILENT);
        return cli::fail(QStringLiteral("the pedal did not give its memory figures"));
    }
    // A card taken out while the figures were read leaves its figures at nothing: never printed
    // as an empty card.
    if (data.bHasExternalStorage) {
        // Only a successful read (return 0) with the value 1 counts as the card still being
        // present. A failed read, or any other value, ends the command through the session.
        qint32 card = 0;
        if (facade.client()->GetProperty({}, JDeviceInterface::kPropCard, &card) != 0 || card != 1)
            return session.fail(QStringLiteral("the memory card was taken out while its figures were read"));
    }
    if (parsed.bJson) {
        // "path" carries the session's device id. "card" is JSON null rather than absent when
        // there is no external storage, so the key is always present.
        jsonout::print(QJsonObject {
            {QStringLiteral("path"), data.strDeviceId},
            {QStringLiteral("name"), info.name},
            {QStringLiteral("familyId"), hex4(info.familyId)},
            {QStringLiteral("deviceId"), hex4(info.deviceId)},
            {QStringLiteral("protocol"), info.protocolVersion},
            {QStringLiteral("firmware"), hex4(info.firmwareVersion)},
            {QStringLiteral("guid"), info.guid},
            {QStringLiteral("internal"), memoryJson(data.iMemoryUsedInt, data.iMemoryFreeInt)},
            {QStringLiteral("card"),
                data.bHasExternalStorage ? QJsonValue(memoryJson(data.iMemoryUsedExt, data.iMemoryFreeExt))
                                         : QJsonValue()},
        });
        return 0;
    }
    // Labels are padded to one column so the values line up.
    cli::out(QStringLiteral("Device:           %1").arg(cli::printable(data.strDeviceId)));
    cli::out(QStringLiteral("Name:             %1").arg(cli::printable(info.name)));
    cli::out(QStringLiteral("Family id:        %1").arg(hex4(info.familyId)));
    cli::out(QStringLiteral("Device id:        %1").arg(hex4(info.deviceId)));
    cli::out(QStringLiteral("Protocol:         %1").arg(info.protocolVersion));
    cli::out(QStringLiteral("Firmware:         %1").arg(hex4(info.firmwareVersion)));
    cli::out(QStringLiteral("GUID:             %1").arg(cli::printable(info.guid)));
    cli::out(QStringLiteral("Internal memory:  %1 MB used, %2 MB free")
                 .arg(data.iMemoryUsedInt)
                 .arg(data.iMemoryFreeInt));
    // Without a card, one "none" line is printed instead of figures.
    if (data.bHasExternalStorage)
        cli::out(QStringLiteral("Memory card:      %1 MB used, %2 MB free")
                     .arg(data.iMemoryUsedExt)
                     .arg(data.iMemoryFreeExt));
    else
        cli::out(QStringLiteral("Memory card:      none"));
    // Both output forms return 0 once every figure was read.
    return 0;
}

// The help ends with the notes for both the pedal and the files environment, combined by bitwise
// or.
const CliCommandRegistrar registrar({
    QStringLiteral("info"),
    QStringLiteral("who the pedal is and how much of its memory is used"),
    QStringLiteral("Usage: loopdesk-cli info [--json] [--port PATH]\n"
                   "       loopdesk-cli info --paths [--json]\n\n"
                   "Prints the pedal's identity (name, family and device id, firmware) and the used\n"
                   "and free memory of its internal memory and memory card in whole megabytes. A card\n"
                   "taken out while its figures are read is said so, with exit status 1.\n"
                   "With --paths, where Loopdesk keeps the library, its audio, snapshots, backups,\n"
                   "preferences, log, downloads and lock (no pedal needed).\n\n"
                   "  --json        print one JSON document instead of text\n"
                   "  --paths       print where the files are kept\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli info --json\n"
                   "  loopdesk-cli info --paths")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
