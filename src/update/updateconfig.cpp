/*
 * Gives the catalogue address, with an environment override taking precedence, and the URL the
 * downloader builds from it.
 */
#include "update/updateconfig.h"

#include "update/filedownloader.h"

namespace updateconfig {
QString catalogueAddress()
{
    const QString overridden = qEnvironmentVariable("LOOPDESK_UPDATE_URL");
    // Blanks alone count as unset, and a set override comes back trimmed.
    if (!overridden.trimmed().isEmpty())
        return overridden.trimmed();
    return QStringLiteral(LOOPDESK_UPDATE_HOST "/updater/common/config/UpdateTargets.xml");
}

QUrl catalogueUrl()
{
    return FileDownloader::urlFromAddress(catalogueAddress());
}
} // namespace updateconfig
