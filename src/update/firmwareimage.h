#pragma once

#include "core/jcanceltoken.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ZentrelClient;

// The firmware image: what is accepted, where it is kept on the computer and on the pedal, and
// its transfer to the pedal.
namespace firmwareimage {
// The image is an archive whose first entry lies under "mnt/".
constexpr int kHeadBytes = 4;
bool isAcceptable(const QByteArray& head);

// <generic data folder>/TarvoFileUtility/updTarvoTemiTar (one name for every model).
QString localImageFile();

// "/mnt/nandfs/usr/" followed by the last part of the image address; empty when that part is
// not a plain file name (empty, "." or "..", or holding a control character or a backslash), so
// that a catalogue can never place the image anywhere else on the pedal.
QString remoteImageFile(const QString& strImageAddress);

// Bytes sent so far and in total.
using Progress = std::function<void(qint64 iDone, qint64 iTotal)>;

// Sends the local image to strRemote. The bytes go to a ".part" file beside it, whose size is
// checked on the pedal before it takes the final name, so that a transfer cut short never
// leaves a partial image where the pedal looks for one. Nothing is sent when the pedal's internal
// memory has no room for it (*pNoRoom then true). False with the reason otherwise.
bool sendToPedal(ZentrelClient& client, const QString& strLocal, const QString& strRemote,
    const Progress& progress, const JCancelToken& cancel, QString& strError, bool* pNoRoom = nullptr);
} // namespace firmwareimage
