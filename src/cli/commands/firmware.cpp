/*
 * Checks the update catalogue for newer pedal firmware and, for the update action, installs it.
 * run opens the device session and calls firmwarecheck::check with the catalogue address and a
 * query through the pedal's client. checkFailure turns any failed result into one line, and
 * printCheck prints a successful one. For an update, run asks for confirmation unless --yes was
 * given, then calls firmwarecheck::install under a stop guard. Failures that involve talking to
 * the pedal end through session.fail, and all others through cli::fail.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "cli/progressbar.h"
#include "cli/stopsignals.h"
#include "device/jdeviceinterface.h"
#include "update/firmwarecheck.h"
#include "update/updateconfig.h"

#include <QJsonObject>
#include <QTextStream>

namespace {
using C = firmwarecheck::E_CHECK;
using I = firmwarecheck::E_INSTALL;

// Gives four zero-padded hex digits after 0x. QString::arg writes lowercase digits, so 0x1A2 gives
// "0x01a2".
QString hex4(quint16 v)
{
    return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0'));
}

// The one-line reason of a check that found no answer; empty when it did.
QString checkFailure(const firmwarecheck::stCheck& check)
{
    const QString detail = cli::printable(check.strDetail);
    // E_NEWER and E_UP_TO_DATE are the two answers. They give the empty string that run takes as
    // success.
    switch (check.eResult) {
    // Only this message names the catalogue address.
    case C::E_CATALOGUE_UNREACHABLE:
        return QStringLiteral("the update catalogue could not be downloaded from %1: %2")
            .arg(check.catalogue.toString(), detail);
    case C::E_CATALOGUE_UNREADABLE:
        return QStringLiteral("the update catalogue is not readable: %1").arg(detail);
    case C::E_CATALOGUE_FORMAT:
        return QStringLiteral("the update catalogue is not valid: %1").arg(detail);
    // This message carries no detail, and run sends it through session.fail rather than cli::fail.
    case C::E_DEVICE_UNREADABLE:
        return QStringLiteral("could not read the firmware version of the pedal");
    case C::E_HARDWARE_NOT_LISTED:
        return QStringLiteral("the pedal is not in the update catalogue (%1)").arg(detail);
    case C::E_CANCELLED:
        return QStringLiteral("the check was cancelled");
    case C::E_NEWER:
    case C::E_UP_TO_DATE:
        break;
    }
    return {};
}

// The one-line reason for an install that did not finish, empty for E_DONE. Most messages state
// that nothing reached the pedal, while the transfer and local-save failures do not.
QString installFailure(const firmwarecheck::stInstall& result)
{
    const QString detail = cli::printable(result.strDetail);
    switch (result.eResult) {
    case I::E_BAD_ADDRESS:
        return QStringLiteral("the catalogue's image address cannot be used: %1").arg(detail);
    case I::E_NO_DATA:
        return QStringLiteral("the image download gave no data; nothing was sent to the pedal");
    case I::E_REJECTED:
        return QStringLiteral("the downloaded file is not a firmware image; nothing was sent to the pedal");
    case I::E_TOO_LARGE:
        return QStringLiteral("the firmware image is larger than allowed; nothing was sent to the pedal");
    case I::E_DOWNLOAD_FAILED:
        return QStringLiteral("the image download failed (%1); nothing was sent to the pedal").arg(detail);
    case I::E_LOCAL_WRITE_FAILED:
        return QStringLiteral("the image could not be saved as %1: %2").arg(result.strLocalFile, detail);
    case I::E_TRANSFER_FAILED:
        return QStringLiteral("sending the image to the pedal failed: %1").arg(detail);
    // Here the detail is the whole reason, with only the "nothing was sent" clause added.
    case I::E_NO_ROOM:
        return QStringLiteral("%1; nothing was sent to the pedal").arg(detail);
    case I::E_CANCELLED:
        return QStringLiteral("the update was cancelled; nothing was changed on the pedal");
    case I::E_DONE:
        break;
    }
    return {};
}

// JSON mode prints one object and returns. Text mode prints the pedal and catalogue lines, then
// either the available update or "none".
void printCheck(const firmwarecheck::stCheck& check, bool bJson)
{
    const bool newer = check.eResult == C::E_NEWER;
    if (bJson) {
        QJsonObject device {{QStringLiteral("name"), check.device.name},
            {QStringLiteral("familyId"), hex4(check.device.familyId)},
            {QStringLiteral("deviceId"), hex4(check.device.deviceId)},
            {QStringLiteral("firmware"), hex4(check.device.firmwareVersion)}};
        QJsonObject out {{QStringLiteral("catalogue"), check.catalogue.toString()},
            {QStringLiteral("device"), device}, {QStringLiteral("product"), check.product.strName},
            {QStringLiteral("status"),
                newer ? QStringLiteral("update-available") : QStringLiteral("up-to-date")}};
        // The "update" member exists only when newer firmware was found. The image address is
        // resolved against the catalogue address by firmwarecheck::imageUrl, while the
        // release-notes address is passed as stored.
        if (newer)
            out.insert(QStringLiteral("update"),
                QJsonObject {{QStringLiteral("version"), check.revision.strVersion},
                    {QStringLiteral("releaseDate"), check.revision.strReleaseDate},
                    {QStringLiteral("imageUrl"),
                        firmwarecheck::imageUrl(check.catalogue, check.revision.strImageUrl).toString()},
                    {QStringLiteral("releaseNotesUrl"), check.revision.strReleaseNotesUrl}});
        jsonout::print(out);
        return;
    }
    cli::out(QStringLiteral("Pedal:      %1 (family %2, device %3), firmware %4")
                 .arg(cli::printable(check.device.name), hex4(check.device.familyId),
                     hex4(check.device.deviceId), hex4(check.device.firmwareVersion)));
    cli::out(QStringLiteral("Catalogue:  %1").arg(check.catalogue.toString()));
    if (newer) {
        cli::out(QStringLiteral("Update:     firmware %1 (released %2)")
                     .arg(cli::printable(check.revision.strVersion),
                         cli::printable(check.revision.strReleaseDate)));
        // The product's pre-install note is printed only when it is non-empty, and only with an
        // available update.
        if (!check.product.strSpecialPreInstructions.isEmpty())
            cli::out(QStringLiteral("Note:       %1")
                         .arg(cli::printable(check.product.strSpecialPreInstructions)));
    } else {
        cli::out(QStringLiteral("Update:     none, the pedal's firmware is up to date"));
    }
}

// The question goes to standard error, and one line is read from standard input. Only "y" or
// "yes", in any case and with surrounding space trimmed, counts as consent, so an empty line or
// end of input means no.
bool confirm(const QString& strVersion)
{
    cli::err(QStringLiteral("Place firmware %1 on the pedal? [y/N]").arg(cli::printable(strVersion)));
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed();
    return answer.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0
        || answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// Takes one positional action, check or update. --yes is allowed only with update and --json only
// with check, and each mismatch is a usage error.
int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("firmware"));
    parser.flag(QStringLiteral("yes"));
    stDeviceArgs parsed;
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_JSON, 1, parsed))
        return parser.status();
    const bool yes = parser.isSet(QStringLiteral("yes"));
    const QString action = parsed.positional.at(0);
    if (action != QLatin1String("check") && action != QLatin1String("update"))
        return parser.fail(QStringLiteral("takes 'check' or 'update', not '%1'").arg(action));
    if (action == QLatin1String("check") && yes)
        return parser.fail(QStringLiteral("--yes belongs to 'firmware update'"));
    if (action == QLatin1String("update") && parsed.bJson)
        return parser.fail(QStringLiteral("--json belongs to 'firmware check'"));
    QString error;

    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    // The client is borrowed from the session and serves both the check and the install.
    ZentrelClient& client = *session.facade().client();
    const firmwarecheck::stCheck check
        = firmwarecheck::check(updateconfig::catalogueUrl(), firmwarecheck::askClient(&client));
    const QString failure = checkFailure(check);
    // An unreadable firmware version goes through session.fail, the pedal-side exit. Every other
    // check failure goes through cli::fail.
    if (check.eResult == C::E_DEVICE_UNREADABLE)
        return session.fail(failure);
    if (!failure.isEmpty())
        return cli::fail(failure);
    printCheck(check, parsed.bJson);
    // check stops here with 0 whether or not an update exists, and update also stops when the
    // pedal is up to date.
    if (action == QLatin1String("check") || check.eResult != C::E_NEWER)
        return 0;

    // Declining leaves the pedal as it was but still ends with a failure status.
    if (!yes && !confirm(check.revision.strVersion))
        return cli::fail(QStringLiteral("nothing was changed on the pedal"));
    firmwarecheck::stInstall result;
    {
        // The image goes over whole (it takes its name only once its size is checked); a signal
        // ends the command after that.
        const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
        // The guard and the bar share this block. A signal does not cut the install short, and it
        // ends the command once the block is left.
        CliProgressBar bar(QStringLiteral("Updating"));
        result = firmwarecheck::install(client, check.catalogue, check.revision,
            [&bar](int iPercent, const QString&) { bar.update(iPercent / 100.0); });
        bar.finish();
    }
    // Only a failed transfer involved the pedal, so only that case goes through session.fail.
    if (result.eResult == I::E_TRANSFER_FAILED)
        return session.fail(installFailure(result));
    if (result.eResult != I::E_DONE)
        return cli::fail(installFailure(result));
    // strRemoteFile is the name the image got on the pedal. The message tells the user a power
    // cycle applies it.
    cli::info(QStringLiteral("Firmware %1 is on the pedal as %2. Power-cycle the pedal to apply the update.")
                  .arg(cli::printable(check.revision.strVersion), result.strRemoteFile));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("firmware"),
    QStringLiteral("look for newer pedal firmware in the update catalogue, and install it"),
    QStringLiteral(
        "Usage: loopdesk-cli firmware check [--json] [--port PATH]\n"
        "       loopdesk-cli firmware update [--yes] [--port PATH]\n\n"
        "check   reads the update catalogue and tells whether a newer firmware exists for the\n"
        "        connected pedal (exit status 0 either way).\n"
        "update  does the same and, after asking (or with --yes), downloads the image, checks it\n"
        "        and places it on the pedal, which applies it after a power cycle. Nothing is\n"
        "        sent when the pedal lacks room for the image. Ctrl+C during the transfer lets\n"
        "        it finish, then exits with 128 + the signal.\n\n"
        "  --json        print the check as JSON\n"
        "  --yes         update without asking\n"
        "  --port PATH   use this serial device instead of discovering the pedal\n\n"
        "The catalogue address is built in; the environment variable LOOPDESK_UPDATE_URL replaces it.\n\n"
        "Examples:\n"
        "  loopdesk-cli firmware check\n"
        "  loopdesk-cli firmware update --yes --port /dev/ttyACM0")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_UPDATE),
    run,
});
} // namespace
