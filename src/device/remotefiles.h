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

enum class E_SIZES { Asked, NotAsked };

// Every file below strRemote with its size, in name order. Names that could not be used as
// local names make the listing fail: a copy that silently left them out would not be one.
// NotAsked leaves the sizes at -1 and saves an exchange per file, for a caller that opens every
// file anyway (the open tells its size).
bool list(ZentrelClient& client, const QString& strRemote, QList<stRemoteFile>& files, QString& strError,
    E_SIZES eSizes = E_SIZES::Asked);

// Copies strRemote and everything below it into strLocal (made when missing). Names on the
// pedal become local names only when they are plain names; a name that is not, or a file that
// does not arrive, makes the result -1 while the rest is still copied. 0 when all arrived.
int fetch(ZentrelClient& client, const QString& strRemote, const QString& strLocal);

} // namespace remotefiles
