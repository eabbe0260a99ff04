#pragma once

#include <QString>
#include <QUrl>

// Where the update catalogue lives and how long and large its downloads may be.
namespace updateconfig {
constexpr qint64 kCatalogueMaxBytes = qint64(1) * 1024 * 1024;
constexpr qint64 kImageMaxBytes = qint64(256) * 1024 * 1024;
// An offline machine or a server that never answers gets its box within about ten seconds.
constexpr int kCatalogueStallMs = 8000;
constexpr int kCatalogueTotalMs = 9000;
constexpr int kImageStallMs = 30000;

// The configured host + "/updater/common/config/UpdateTargets.xml"; LOOPDESK_UPDATE_URL, when
// set and not empty, replaces the whole address.
QString catalogueAddress();
QUrl catalogueUrl();
} // namespace updateconfig
