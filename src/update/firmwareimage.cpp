#include "update/firmwareimage.h"

#include "core/logging.h"
#include "core/paths.h"
#include "link/zentrelclient.h"
#include "link/zentrelwire.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace firmwareimage {

namespace {
// The pedal's free internal memory in KiB, where the image goes.
constexpr quint16 kPropFreeInternalKiB = 10;
const QString kRemoteFolder = QStringLiteral("/mnt/nandfs/usr/");

// Takes the partial file away again; a pedal that is gone keeps it under its ".part" name.
void dropPartial(ZentrelClient& client, const QString& strPart)
{
    if (client.DeleteRecursively(strPart) != 0)
        J_LOG_WARNING("Partial image %s left on the pedal", qUtf8Printable(strPart));
}

// One block with the upload time limit: a full block takes most of a second on the pedal's line.
bool writeBlock(ZentrelClient& client, qint64 iHandle, const QByteArray& block)
{
    const auto response = client.SendAndReceiveRequest(
        DataWriteRequest(iHandle, block.constData(), int(block.size())), ZentrelClient::kUploadTimeoutMs);
    return dynamic_cast<const SuccessResponse*>(response.get()) != nullptr;
}
} // namespace

bool isAcceptable(const QByteArray& head)
{
    return head.startsWith("mnt/");
}

QString localImageFile()
{
    // A download that can be fetched again: the cache, not the user's data.
    return paths::cacheFolder() + QStringLiteral("/updTarvoTemiTar");
}

QString remoteImageFile(const QString& strImageAddress)
{
    // The last part of the address's path; a query or fragment is not part of the name.
    QString path = QUrl(strImageAddress).path();
    if (path.isEmpty())
        path = strImageAddress;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')))
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    return kRemoteFolder + name;
}

bool sendToPedal(ZentrelClient& client, const QString& strLocal, const QString& strRemote,
    const Progress& progress, const JCancelToken& cancel, QString& strError, bool* pNoRoom)
{
    J_TRACE();
    QFile input(strLocal);
    if (!input.open(QIODevice::ReadOnly)) {
        strError = QStringLiteral("the image %1 cannot be read: %2").arg(strLocal, input.errorString());
        return false;
    }
    const qint64 iTotal = input.size();
    // A transfer into a full memory would run until the pedal stops taking it: the room first.
    if (qint32 freeKiB = 0; client.GetProperty({}, kPropFreeInternalKiB, &freeKiB) == 0
        && static_cast<qint64>(std::max(freeKiB, 0)) * 1024 < iTotal) {
        strError
            = QStringLiteral("the pedal's internal memory is full: the image takes %1 KiB, %2 KiB are free")
                  .arg((iTotal + 1023) / 1024)
                  .arg(std::max(freeKiB, 0));
        if (pNoRoom != nullptr)
            *pNoRoom = true;
        return false;
    }
    const QString part = strRemote + QStringLiteral(".part");
    FileSystemEntryInfo info;
    if (client.GetInfo(part, false, &info) == 0 && info.exists)
        dropPartial(client, part);

    qint64 iHandle = 0;
    if (client.OpenRemoteFile(part, FileOpenRequest::eWrite, &iHandle) != 0) {
        strError = QStringLiteral("the pedal did not open %1 for writing").arg(part);
        return false;
    }
    qint64 iSent = 0;
    QByteArray block;
    while (iSent < iTotal) {
        if (cancel.isCancelRequested()) {
            client.CloseRemoteFile(iHandle);
            dropPartial(client, part);
            strError = QStringLiteral("the transfer was cancelled");
            return false;
        }
        block = input.read(zentrelwire::kMaxDataPerBlock);
        if (block.isEmpty() || !writeBlock(client, iHandle, block)) {
            client.CloseRemoteFile(iHandle);
            dropPartial(client, part);
            strError = block.isEmpty()
                ? QStringLiteral("the image could not be read to the end")
                : QStringLiteral("the pedal stopped taking the image after %1 of %2 bytes")
                      .arg(iSent)
                      .arg(iTotal);
            return false;
        }
        iSent += block.size();
        if (progress)
            progress(iSent, iTotal);
    }
    if (client.CloseRemoteFile(iHandle) != 0 || client.GetInfo(part, false, &info) != 0 || !info.exists
        || info.size != iTotal) {
        dropPartial(client, part);
        strError = QStringLiteral("the image on the pedal does not have the size that was sent");
        return false;
    }
    // The pedal's rename does not replace: an image of an earlier update goes first.
    if (client.GetInfo(strRemote, false, &info) == 0 && info.exists
        && client.DeleteRecursively(strRemote) != 0) {
        dropPartial(client, part);
        strError = QStringLiteral("the earlier image %1 could not be replaced").arg(strRemote);
        return false;
    }
    if (client.Rename(part, strRemote, false) != 0) {
        dropPartial(client, part);
        strError = QStringLiteral("the image could not be given its name %1").arg(strRemote);
        return false;
    }
    return true;
}
} // namespace firmwareimage
