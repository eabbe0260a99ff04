#pragma once

#include <QList>
#include <QString>

class ZentrelClient;

// The files below a folder on the pedal, as a slot snapshot or a restore sees them.
namespace remotefiles {

struct stRemoteFile {
    QString strRelative; // inside the listed folder, "/"-separated
    qint64 iSize = 0;
};

// Every file below strRemote with its size, in name order. Names that could not be used as
// local names make the listing fail: a copy that silently left them out would not be one.
bool list(ZentrelClient& client, const QString& strRemote, QList<stRemoteFile>& files, QString& strError);

} // namespace remotefiles
