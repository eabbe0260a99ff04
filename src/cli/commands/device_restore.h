#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CliParser;
class DeviceSession;

namespace devicecli {

// Where a restore command takes its slot folders from.
struct stRestoreSource {
    // Before the pedal is opened: the folder the command's argument names; false with the reason.
    std::function<bool(const QString& strArgument, QString& strFolder, QString& strError)> folder;
    // Once the pedal is open: false with the reason when the folder is not for this pedal. May be
    // empty: any pedal will do.
    std::function<bool(DeviceSession& session, QString& strError)> fits;
    // The line printed when every chosen slot was written back.
    std::function<QString()> done;
};

// The body of both restore commands: the options (--memory, --slots, --verify, --port) read
// with the command's `parser`, the pedal opened, the chosen slots checked against its model
// before anything is written, the slots written back through the safe slot write, and where the
// replaced loops were kept.
int runRestore(CliParser& parser, const QStringList& args, const stRestoreSource& source);

} // namespace devicecli
