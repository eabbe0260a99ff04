/*
 * Builds the per-command safe slot write: a snapshot store at the default root, limited by the
 * user's stored set count and byte size, and a writer over the session's facade. m_store is
 * declared before m_writer, so it is constructed first, and the writer receives a finished store.
 * It also holds helpers shared by the device commands.
 */
#include "cli/commands/device_safewrite.h"

#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "device/jdeviceinterface.h"
#include "update/csettings.h"

// The snapshot limits are the user's preferences, shared with Loopdesk.
SafeWrite::SafeWrite(DeviceSession& session, E_VERIFY_WRITES eVerify)
    : m_store(SnapshotStore::defaultRoot(), CSettings::storedSnapshotSets(), CSettings::storedSnapshotBytes())
    , m_writer(session.facade(), m_store, eVerify)
{
}

void SafeWrite::reportSnapshot(bool bFailed) const
{
    // An empty current id means nothing was snapshotted, so no line is printed.
    if (m_store.currentId().isEmpty())
        return;
    const QString line
        = QStringLiteral("The replaced loops are kept in snapshot %1").arg(m_store.currentId());
    if (bFailed)
        cli::out(line);
    else
        cli::info(line);
}

namespace devicecli {

void offerInterrupted(const ZentrelClient::sDeviceInfo& info)
{
    const QString pedal = SnapshotStore::pedalId(info);
    const SnapshotStore store;
    // Every stored set is scanned, and only sets whose pedal id matches the connected pedal are
    // reported.
    for (const SnapshotStore::stSet& set : store.list()) {
        if (set.strPedalId != pedal)
            continue;
        for (const auto& mark : set.interrupted) {
            // Each mark holds the internal flag and the slot number. The first arg call fills %1
            // to %3, and the second fills %4, the lowest placeholder left, with the slot number.
            cli::err(QStringLiteral(
                "loopdesk-cli: %1 was left half-written when the pedal went away; its old "
                "loop is in snapshot %2: loopdesk-cli restore-snapshot %2 --memory %3 --slots %4")
                         .arg(SafeSlotWriter::slotWords(mark.first, mark.second), set.strId,
                             mark.first ? QStringLiteral("internal") : QStringLiteral("external"))
                         .arg(mark.second));
        }
    }
}

bool parseVerify(const QString& strText, E_VERIFY_WRITES& eVerify, QString& strError)
{
    // An empty value means --verify was not given, so full verification is the default.
    if (strText.isEmpty() || strText == QLatin1StringView("full")) {
        eVerify = E_VERIFY_FULL;
        return true;
    }
    if (strText == QLatin1StringView("size-only")) {
        eVerify = E_VERIFY_SIZE_ONLY;
        return true;
    }
    strError = QStringLiteral("--verify takes 'full' or 'size-only', not '%1'").arg(strText);
    return false;
}

} // namespace devicecli
