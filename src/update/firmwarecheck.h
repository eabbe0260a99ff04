#pragma once

#include "core/jcanceltoken.h"
#include "link/zentrelclient.h"
#include "update/updatetargets.h"

#include <QString>
#include <QUrl>

#include <functional>

// The firmware update without its boxes, shared by the preferences' "Check Now", the check at
// the first detection and loopdesk-cli: read the catalogue, find the pedal in it, and place a
// newer image on the pedal.
namespace firmwarecheck {
enum class E_CHECK {
    E_NEWER, // revision holds the newer firmware
    E_UP_TO_DATE,
    E_CATALOGUE_UNREACHABLE, // no connection, timeout, HTTP error, too large, an error page
    E_CATALOGUE_UNREADABLE, // downloaded, but empty, cut short or not XML
    E_CATALOGUE_FORMAT, // an element where another was expected (strDetail says which)
    E_DEVICE_UNREADABLE, // the pedal did not say who it is
    E_HARDWARE_NOT_LISTED, // no product of the pedal's family and id
    E_CANCELLED,
};

struct stCheck {
    E_CHECK eResult = E_CHECK::E_CATALOGUE_UNREACHABLE;
    QString strDetail; // for the log and the terminal
    QUrl catalogue;
    ZentrelClient::sDeviceInfo device;
    ProductInfo product;
    RevisionInfo revision;
};

// Asks the pedal who it is; false when there is no pedal or it does not answer. Called once the
// catalogue is in: the pedal may have gone (or the program closed) while it downloaded.
using WhoAmI = std::function<bool(ZentrelClient::sDeviceInfo& info)>;
// A WhoAmI on a client that outlives the check (loopdesk-cli, tests); null: no pedal.
WhoAmI askClient(ZentrelClient* pClient);

// Downloads the catalogue (on this thread, with its own event loop), asks the pedal who it is
// and looks for a newer revision.
stCheck check(const QUrl& catalogue, const WhoAmI& whoAmI, const JCancelToken& cancel = JCancelToken());

enum class E_INSTALL {
    E_DONE,
    E_BAD_ADDRESS, // the image address cannot be fetched or gives no file name for the pedal
    E_NO_DATA,
    E_REJECTED, // the image does not start with "mnt/"
    E_TOO_LARGE,
    E_DOWNLOAD_FAILED,
    E_LOCAL_WRITE_FAILED,
    E_TRANSFER_FAILED,
    E_NO_ROOM, // the pedal's internal memory has no room for the image; nothing was sent
    E_CANCELLED,
};

struct stInstall {
    E_INSTALL eResult = E_INSTALL::E_DOWNLOAD_FAILED;
    QString strDetail;
    QString strLocalFile;
    QString strRemoteFile;
};

// The image's address as it is fetched: relative to the catalogue, and a local file only when
// the catalogue itself is one (a catalogue from the web never makes us read local files).
QUrl imageUrl(const QUrl& catalogue, const QString& strImageAddress);

using Progress = std::function<void(int iPercent, const QString& strText)>;

// Downloads the image into the local image file (through a temporary file, renamed once the
// whole image is there and accepted) and sends it to the pedal. A download that gives no data
// or a refused image writes nothing and sends nothing.
stInstall install(ZentrelClient& client, const QUrl& catalogue, const RevisionInfo& revision,
    const Progress& progress = {}, const JCancelToken& cancel = JCancelToken());
} // namespace firmwarecheck
