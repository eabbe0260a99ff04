/*
 * Runs the firmware update steps on the caller's thread. check() downloads the catalogue under the
 * catalogue limits, parses it, asks the pedal who it is through the WhoAmI callback, and looks for
 * a newer revision for its family, id and firmware version. install() resolves the image address
 * against the catalogue, downloads the image through a QSaveFile that is committed only after a
 * complete and accepted download, then passes the saved file to firmwareimage::sendToPedal.
 * Progress is split in halves: 0–50 for the download and 50–100 for the transfer to the pedal.
 */
#include "update/firmwarecheck.h"

#include "core/logging.h"
#include "update/filedownloader.h"
#include "update/firmwareimage.h"
#include "update/updateconfig.h"
#include "update/versions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace firmwarecheck {
namespace {
using S = FileDownloader::E_STATUS;

// Timeouts and other failures both become E_DOWNLOAD_FAILED; the detail text still tells them
// apart.
E_INSTALL installResult(S eStatus)
{
    switch (eStatus) {
    case S::E_NO_DATA:
        return E_INSTALL::E_NO_DATA;
    case S::E_REJECTED:
        return E_INSTALL::E_REJECTED;
    case S::E_TOO_LARGE:
        return E_INSTALL::E_TOO_LARGE;
    case S::E_CANCELLED:
        return E_INSTALL::E_CANCELLED;
    case S::E_WRITE_FAILED:
        return E_INSTALL::E_LOCAL_WRITE_FAILED;
    case S::E_OK:
        return E_INSTALL::E_DONE;
    case S::E_TIMEOUT:
    case S::E_FAILED:
        break;
    }
    return E_INSTALL::E_DOWNLOAD_FAILED;
}
} // namespace

WhoAmI askClient(ZentrelClient* pClient)
{
    // The pointer is captured by value, so the client must stay alive as long as the returned
    // function is used; a null client always reports no pedal.
    return [pClient](ZentrelClient::sDeviceInfo& info) {
        return pClient != nullptr && pClient->RequestDeviceInfo(&info) == 0;
    };
}

stCheck check(const QUrl& catalogue, const WhoAmI& whoAmI, const JCancelToken& cancel)
{
    J_TRACE();
    stCheck result;
    result.catalogue = catalogue;
    // No sink and no progress callback: the catalogue is collected in memory for parsing.
    const FileDownloader::stResult download = FileDownloader::download(catalogue,
        {updateconfig::kCatalogueMaxBytes, updateconfig::kCatalogueStallMs, updateconfig::kCatalogueTotalMs},
        nullptr, {}, cancel);
    if (download.eStatus == S::E_CANCELLED) {
        result.eResult = E_CHECK::E_CANCELLED;
        return result;
    }
    if (download.eStatus != S::E_OK) {
        result.eResult = E_CHECK::E_CATALOGUE_UNREACHABLE;
        result.strDetail = download.strError;
        return result;
    }
    const updatetargets::stParsed parsed = updatetargets::parse(download.data);
    // An error page is decided before the pedal is asked and is reported as unreachable, like a
    // failed download.
    if (parsed.eResult == updatetargets::E_PARSE::E_ERROR_PAGE) {
        result.eResult = E_CHECK::E_CATALOGUE_UNREACHABLE;
        result.strDetail = QStringLiteral("the server sent a web page instead of the catalogue");
        return result;
    }
    J_LOG_DEBUG("Download of targets XML file succeeded.");

    // An empty WhoAmI counts the same as a pedal that does not answer.
    if (!whoAmI || !whoAmI(result.device)) {
        J_LOG_DEBUG("Error requesting device info.");
        result.eResult = E_CHECK::E_DEVICE_UNREADABLE;
        result.strDetail = QStringLiteral("the pedal did not say who it is");
        return result;
    }
    // Unreadable and malformed catalogues are reported only after the pedal has answered, so
    // E_DEVICE_UNREADABLE takes precedence over them.
    if (parsed.eResult == updatetargets::E_PARSE::E_NOT_XML) {
        result.eResult = E_CHECK::E_CATALOGUE_UNREADABLE;
        result.strDetail
            = parsed.strError.isEmpty() ? QStringLiteral("the catalogue is not XML") : parsed.strError;
        return result;
    }
    if (parsed.eResult == updatetargets::E_PARSE::E_FORMAT_ERROR) {
        result.eResult = E_CHECK::E_CATALOGUE_FORMAT;
        result.strDetail = parsed.strError;
        return result;
    }
    const ProductInfo* product
        = updatetargets::findProduct(parsed.products, result.device.familyId, result.device.deviceId);
    if (product == nullptr) {
        result.eResult = E_CHECK::E_HARDWARE_NOT_LISTED;
        // The ids are shown in hexadecimal: family 26 appears as 0x1a.
        result.strDetail = QStringLiteral("no product of family 0x%1 with id 0x%2 in the catalogue")
                               .arg(result.device.familyId, 0, 16)
                               .arg(result.device.deviceId, 0, 16);
        return result;
    }
    // The product is copied, so the result does not point into parsed, which ends with this
    // function.
    result.product = *product;
    const std::optional<RevisionInfo> newer
        = versions::getLatestNewerRevision(*product, result.device.firmwareVersion);
    if (!newer) {
        result.eResult = E_CHECK::E_UP_TO_DATE;
        return result;
    }
    result.revision = *newer;
    result.eResult = E_CHECK::E_NEWER;
    return result;
}

QUrl imageUrl(const QUrl& catalogue, const QString& strImageAddress)
{
    const QString address = strImageAddress.trimmed();
    // An empty address gives an empty URL, which install() turns into E_BAD_ADDRESS.
    if (address.isEmpty())
        return {};
    if (catalogue.isLocalFile())
        return catalogue.resolved(FileDownloader::urlFromAddress(address));
    const QUrl url = catalogue.resolved(QUrl(address, QUrl::StrictMode));
    // A web catalogue yields only http or https images, so an entry such as a file URL gives an
    // empty URL.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return {};
    return url;
}

stInstall install(ZentrelClient& client, const QUrl& catalogue, const RevisionInfo& revision,
    const Progress& progress, const JCancelToken& cancel)
{
    J_TRACE();
    stInstall result;
    result.strLocalFile = firmwareimage::localImageFile();
    result.strRemoteFile = firmwareimage::remoteImageFile(revision.strImageUrl);
    const QUrl url = imageUrl(catalogue, revision.strImageUrl);
    // The pedal-side name comes from the same address, so an address without a usable file name
    // fails here, before anything is downloaded.
    if (!url.isValid() || url.isEmpty() || result.strRemoteFile.isEmpty()) {
        result.eResult = E_INSTALL::E_BAD_ADDRESS;
        result.strDetail
            = QStringLiteral("the image address \"%1\" cannot be used").arg(revision.strImageUrl);
        return result;
    }

    // An image of an earlier update goes first; the new one takes its name only when complete.
    QFile::remove(result.strLocalFile);
    // Creates the cache folder in case it does not exist yet.
    QDir().mkpath(QFileInfo(result.strLocalFile).path());
    QSaveFile file(result.strLocalFile);
    if (!file.open(QIODevice::WriteOnly)) {
        result.eResult = E_INSTALL::E_LOCAL_WRITE_FAILED;
        result.strDetail = file.errorString();
        return result;
    }
    const QString downloading = QStringLiteral("Downloading firmware ") + revision.strVersion;
    if (progress)
        progress(0, downloading);
    // No total time limit applies to the image, only the stall limit, and the accept check sees
    // the first kHeadBytes bytes.
    const FileDownloader::stResult download = FileDownloader::download(
        url, {updateconfig::kImageMaxBytes, updateconfig::kImageStallMs, 0}, &file,
        [&](qint64 iDone, qint64 iTotal) {
            if (progress && iTotal > 0)
                progress(int(iDone * 50 / iTotal), downloading);
        },
        cancel, &firmwareimage::isAcceptable, firmwareimage::kHeadBytes);
    if (download.eStatus != S::E_OK) {
        // Discards the temporary file, so a failed download leaves no image at the local path,
        // which was already cleared.
        file.cancelWriting();
        result.eResult = installResult(download.eStatus);
        result.strDetail = download.strError;
        return result;
    }
    if (!file.commit()) {
        result.eResult = E_INSTALL::E_LOCAL_WRITE_FAILED;
        result.strDetail = file.errorString();
        return result;
    }
    J_LOG_DEBUG("Download of firmware file from web succeeded.");

    const QString sending = QStringLiteral("Sending firmware to device");
    if (progress)
        progress(50, sending);
    // sendToPedal sets this only when the pedal reports too little free memory for the image.
    bool noRoom = false;
    if (!firmwareimage::sendToPedal(
            client, result.strLocalFile, result.strRemoteFile,
            [&](qint64 iDone, qint64 iTotal) {
                if (progress && iTotal > 0)
                    progress(50 + int(iDone * 50 / iTotal), sending);
            },
            cancel, result.strDetail, &noRoom)) {
        // Cancellation is checked first, since a cancelled transfer also returns false; a lack of
        // room comes next, and anything else is a failed transfer.
        result.eResult = cancel.isCancelRequested() ? E_INSTALL::E_CANCELLED
            : noRoom                                ? E_INSTALL::E_NO_ROOM
                                                    : E_INSTALL::E_TRANSFER_FAILED;
        return result;
    }
    if (progress)
        progress(100, sending);
    result.eResult = E_INSTALL::E_DONE;
    return result;
}
} // namespace firmwarecheck
