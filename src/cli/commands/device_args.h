#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Options shared by the pedal commands of loopdesk-cli.
struct stDeviceArgs {
    QString strPort; // --port PATH, else LOOPDESK_PORT: use this serial device instead of discovering one
    bool bPortFromEnvironment = false; // strPort came from LOOPDESK_PORT
    bool bInternal = true; // --memory internal|external
    bool bMemoryGiven = false;
    bool bJson = false; // --json
    QString strSlots; // --slots LIST
    QString strVerify; // --verify full|size-only
    QString strFromSlot; // --from-slot N
    QStringList positional;
};

class CliParser;

namespace devicecli {

// Options a command accepts besides --port.
enum Option { E_OPT_MEMORY = 1, E_OPT_JSON = 2, E_OPT_SLOTS = 4, E_OPT_VERIFY = 8, E_OPT_FROM_SLOT = 16 };

// Declares --port and the options of `iOptions` on `parser`, next to any the command declared
// itself, parses `args` and reads them into `parsed`. False when the command ends here with
// parser.status(): after --help, or after a usage error (printed): an unknown option, a missing
// or wrong value, or the wrong number of positional arguments (not counted when `iPositional`
// is -1: the command does). Without --port, the port is LOOPDESK_PORT's when it is set.
bool parseArgs(
    CliParser& parser, const QStringList& args, int iOptions, int iPositional, stDeviceArgs& parsed);

// "3", "1,4,7-9": sorted, without duplicates; false for anything else or numbers outside
// 1..iMaxSlot.
bool parseSlotList(const QString& strList, int iMaxSlot, QList<int>& slots, QString& strError);

// A slot number argument.
bool parseSlot(const QString& strText, int& iSlot, QString& strError);

} // namespace devicecli
