#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "cli/progressbar.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "sync/syncplan.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
CliProgressBar* g_pBar = nullptr;

void scanProgress(int iPercent, const char* /*szText*/)
{
    if (g_pBar != nullptr)
        g_pBar->update(iPercent / 100.0);
}

QJsonObject toJson(const syncplan::stRow& row)
{
    return QJsonObject {
        {QStringLiteral("memory"), row.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
        {QStringLiteral("slot"), row.loop.iLoopNumber},
        {QStringLiteral("name"), row.loop.strName},
        {QStringLiteral("reason"), row.reasonText()},
        {QStringLiteral("proposal"), row.proposalText()},
        {QStringLiteral("libraryId"), row.iLibraryId},
        {QStringLiteral("libraryName"), row.strLibraryName},
        {QStringLiteral("audioChanged"), (row.iChanges & syncplan::E_CHANGE_AUDIO) != 0},
        {QStringLiteral("optionsChanged"), (row.iChanges & syncplan::E_CHANGE_OPTIONS) != 0},
    };
}

int run(QStringList args)
{
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_JSON, 0, parsed, error))
        return cli::fail(error, 2);
    if (!dryRun)
        return cli::fail(QStringLiteral("sync needs --dry-run: it shows what a synchronization would do and "
                                        "changes nothing (apply it from Loopdesk's Synchronize)"),
            2);

    // The library as it is; a dry run never creates one.
    JDatabaseManager database;
    const bool haveLibrary = QFileInfo::exists(paths::databaseFile());
    if (haveLibrary && !database.openDatabase(paths::databaseFile()))
        return cli::fail(QStringLiteral("the library cannot be read: %1").arg(database.openErrorText()));
    int libraryLoops = 0;

    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    QList<syncplan::stRow> rows;
    for (const bool internal : {true, false}) {
        if (!internal && !session.data().bHasExternalStorage)
            continue;
        stDeviceData listing = session.data();
        listing.bInternal = internal;
        bool ok = false;
        {
            CliProgressBar bar(
                internal ? QStringLiteral("Reading the memory") : QStringLiteral("Reading the card"));
            g_pBar = &bar;
            ok = internal ? session.facade().loadInternalLoops(&listing, scanProgress, &error)
                          : session.facade().loadExternalLoops(&listing, scanProgress, &error);
            g_pBar = nullptr;
        }
        // A plan made from a partial scan would offer to replace loops it never saw.
        if (!ok)
            return cli::fail(QStringLiteral("reading the slots failed: %1").arg(error));
        syncplan::LibraryIndex library;
        if (haveLibrary && !library.read(database.database(), listing.listLoops, &error))
            return cli::fail(QStringLiteral("the library cannot be read: %1").arg(error));
        libraryLoops += library.size();
        rows += syncplan::plan(listing, library);
    }

    if (parsed.bJson) {
        QJsonArray array;
        for (const syncplan::stRow& row : std::as_const(rows))
            array.append(toJson(row));
        cli::out(QString::fromUtf8(
            QJsonDocument(
                QJsonObject {{QStringLiteral("device"), session.data().strDeviceName},
                    {QStringLiteral("matchedLibraryLoops"), libraryLoops}, {QStringLiteral("loops"), array}})
                .toJson(QJsonDocument::Indented))
                     .trimmed());
        return 0;
    }
    const auto cell = [](const QString& text, int width) {
        return width < 0 ? text.leftJustified(-width, QLatin1Char(' '), true)
                         : text.rightJustified(width, QLatin1Char(' '));
    };
    const QString sep = QStringLiteral("  ");
    cli::out(cell(QStringLiteral("Memory"), -8) + sep + cell(QStringLiteral("Slot"), 4) + sep
        + cell(QStringLiteral("Name"), -24) + sep + cell(QStringLiteral("Why"), -44) + sep
        + QStringLiteral("Proposed"));
    for (const syncplan::stRow& row : std::as_const(rows)) {
        cli::out(cell(row.bInternal ? QStringLiteral("internal") : QStringLiteral("card"), -8) + sep
            + cell(QString::number(row.loop.iLoopNumber), 4) + sep
            + cell(cli::printable(row.loop.strName), -24) + sep + cell(row.reasonText(), -44) + sep
            + row.proposalText());
    }
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("sync"),
    QStringLiteral("show what synchronizing the pedal with the library would do"),
    QStringLiteral("Usage: loopdesk-cli sync --dry-run [--json] [--port PATH]\n\n"
                   "Reads every loop of the pedal (and of its card) and matches it with the library by\n"
                   "its identifiers: each loop is \"new on the pedal\", \"changed on the pedal\",\n"
                   "\"changed in the library\" (with what changed: audio, options, name or description)\n"
                   "or \"same\", with what a synchronization would first propose. Nothing is changed.\n\n"
                   "  --json        print one JSON document instead of a table\n"
                   "  --port PATH   use this serial device instead of discovering the pedal"),
    [](const QStringList& args) { return run(args); },
});
} // namespace
