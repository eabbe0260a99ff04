#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "cli/progressbar.h"
#include "device/jdeviceinterface.h"

#include <QJsonArray>

namespace {
CliProgressBar* g_pBar = nullptr;

void scanProgress(int iPercent, const char* /*szText*/)
{
    if (g_pBar != nullptr)
        g_pBar->update(iPercent / 100.0);
}

QJsonObject toJson(const stLoop& loop)
{
    return QJsonObject {
        {QStringLiteral("slot"), loop.iLoopNumber},
        {QStringLiteral("name"), loop.strName},
        {QStringLiteral("seconds"), static_cast<double>(loop.fLength)},
        {QStringLiteral("tempo"), loop.sBeatsPerMinute},
        {QStringLiteral("beatsPerMeasure"), loop.sBeatsPerMeasure},
        {QStringLiteral("loop"), loop.bIsLoop},
        {QStringLiteral("reverse"), loop.bIsReversed},
        {QStringLiteral("rhythm"), loop.strRhythmType},
        {QStringLiteral("stopMode"), loop.strStopMode},
        {QStringLiteral("rating"), loop.iRating},
        {QStringLiteral("patchId"), loop.strPatchGuid},
        {QStringLiteral("originId"), loop.strOriginalGuid},
        {QStringLiteral("unreadable"), loop.strUnreadable},
    };
}

int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_MEMORY | devicecli::E_OPT_JSON, 0, parsed, error))
        return cli::fail(error, cli::E_EXIT_USAGE);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    stDeviceData& data = session.data();
    if (!parsed.bInternal && !data.bHasExternalStorage)
        return cli::fail(QStringLiteral("the pedal has no memory card"));
    bool ok = false;
    QString why;
    {
        CliProgressBar bar(QStringLiteral("Reading slots"));
        g_pBar = &bar;
        ok = parsed.bInternal ? session.facade().loadInternalLoops(&data, scanProgress, &why)
                              : session.facade().loadExternalLoops(&data, scanProgress, &why);
        g_pBar = nullptr;
    }
    // A scan that lost an answer may have missed filled slots: no partial list passes for a whole one.
    if (!ok)
        return session.fail(QStringLiteral("reading the slots failed: %1").arg(why));

    if (parsed.bJson) {
        QJsonArray slots;
        for (const stLoop& loop : std::as_const(data.listLoops))
            slots.append(toJson(loop));
        jsonout::print(QJsonObject {
            {QStringLiteral("device"), data.strDeviceName},
            {QStringLiteral("path"), data.strDeviceId},
            {QStringLiteral("memory"),
                parsed.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
            {QStringLiteral("slots"), slots},
        });
        return 0;
    }
    // Columns are joined, never substituted: a name may itself contain "%1".
    const auto cell = [](const QString& text, int width) {
        return width < 0 ? text.leftJustified(-width, QLatin1Char(' '), true)
                         : text.rightJustified(width, QLatin1Char(' '));
    };
    const QString sep = QStringLiteral("  ");
    cli::out(cell(QStringLiteral("Slot"), 4) + sep + cell(QStringLiteral("Name"), -24) + sep
        + cell(QStringLiteral("Seconds"), 8) + sep + cell(QStringLiteral("Tempo"), 5) + sep
        + cell(QStringLiteral("Beats"), 5) + sep + cell(QStringLiteral("Play"), -4) + sep
        + cell(QStringLiteral("Rev"), -3) + sep + cell(QStringLiteral("Rhythm"), -22) + sep
        + cell(QStringLiteral("Stop"), -15) + sep + cell(QStringLiteral("Rating"), 6) + sep
        + cell(QStringLiteral("Patch id"), -36) + sep + cell(QStringLiteral("Origin id"), -36) + sep
        + QStringLiteral("Unreadable"));
    for (const stLoop& loop : std::as_const(data.listLoops)) {
        cli::out(cell(QString::number(loop.iLoopNumber), 4) + sep + cell(cli::printable(loop.strName), -24)
            + sep + cell(QString::number(static_cast<double>(loop.fLength), 'f', 2), 8) + sep
            + cell(QString::number(loop.sBeatsPerMinute), 5) + sep
            + cell(QString::number(loop.sBeatsPerMeasure), 5) + sep
            + cell(loop.bIsLoop ? QStringLiteral("loop") : QStringLiteral("once"), -4) + sep
            + cell(loop.bIsReversed ? QStringLiteral("yes") : QStringLiteral("no"), -3) + sep
            + cell(cli::printable(loop.strRhythmType), -22) + sep
            + cell(cli::printable(loop.strStopMode), -15) + sep + cell(QString::number(loop.iRating), 6) + sep
            + cell(cli::printable(loop.strPatchGuid), -36) + sep
            + cell(cli::printable(loop.strOriginalGuid), -36) + sep + loop.strUnreadable);
    }
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("ls"),
    QStringLiteral("list the filled slots of a pedal memory"),
    QStringLiteral("Usage: loopdesk-cli ls [--memory internal|external] [--json] [--port PATH]\n\n"
                   "Lists every filled slot: number, name, length in seconds, tempo, beats per measure,\n"
                   "loop or once, reverse, rhythm, stop mode, rating, patch and origin identifiers.\n"
                   "A slot whose files cannot all be read is listed with what could be read and marked\n"
                   "\"description unreadable\" and/or \"audio unreadable\". A pedal that stops answering\n"
                   "fails the command.\n\n"
                   "  --memory M    internal (default) or external (the memory card)\n"
                   "  --json        print one JSON document instead of a table\n"
                   "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
