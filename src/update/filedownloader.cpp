#include "update/filedownloader.h"

#include "core/logging.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
constexpr int kCancelPollMs = 100;

bool isLocalAddress(const QString& s)
{
    if (s.startsWith(QLatin1Char('/')) || s.startsWith(QLatin1Char('\\')))
        return true;
    return s.size() >= 2 && s.at(0).isLetter() && s.at(0).unicode() < 0x80 && s.at(1) == QLatin1Char(':');
}
} // namespace

QUrl FileDownloader::urlFromAddress(const QString& strAddress)
{
    const QString address = strAddress.trimmed();
    if (isLocalAddress(address))
        return QUrl::fromLocalFile(address);
    return QUrl(address, QUrl::StrictMode);
}

QString FileDownloader::statusText(E_STATUS eStatus)
{
    switch (eStatus) {
    case E_STATUS::E_OK:
        return QStringLiteral("Download is complete");
    case E_STATUS::E_NO_DATA:
        return QStringLiteral("the server sent no data");
    case E_STATUS::E_TOO_LARGE:
        return QStringLiteral("the file is larger than allowed");
    case E_STATUS::E_TIMEOUT:
        return QStringLiteral("the server did not answer in time");
    case E_STATUS::E_FAILED:
        return QStringLiteral("the download failed");
    case E_STATUS::E_CANCELLED:
        return QStringLiteral("Download was aborted");
    case E_STATUS::E_REJECTED:
        return QStringLiteral("the file is not what was expected");
    case E_STATUS::E_WRITE_FAILED:
        return QStringLiteral("the file could not be written");
    }
    return {};
}

FileDownloader::stResult FileDownloader::download(const QUrl& url, const stLimits& limits, QIODevice* pSink,
    const Progress& progress, const JCancelToken& cancel, const Accept& accept, int iAcceptBytes)
{
    J_TRACE();
    stResult result;
    const QString scheme = url.scheme();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("file"))) {
        result.strError = QStringLiteral("not a web address or a local file: ") + url.toString();
        return result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "No-cache");
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    QTimer total;
    total.setSingleShot(true);
    QTimer cancelPoll;
    bool bStopped = false; // set with the status when we end the transfer ourselves
    QByteArray head; // held back until the accept check has seen it
    bool bAccepted = !accept || iAcceptBytes <= 0;
    qint64 iAnnounced = -1;

    const auto stop = [&](E_STATUS eStatus, const QString& strWhy) {
        if (bStopped)
            return;
        bStopped = true;
        result.eStatus = eStatus;
        result.strError = strWhy;
        reply->abort();
    };
    const auto deliver = [&](const QByteArray& bytes) {
        if (pSink == nullptr) {
            result.data.append(bytes);
            return true;
        }
        return pSink->write(bytes) == bytes.size();
    };
    const auto take = [&](const QByteArray& chunk) {
        if (chunk.isEmpty() || bStopped)
            return;
        result.iBytes += chunk.size();
        if (result.iBytes > limits.iMaxBytes) {
            stop(E_STATUS::E_TOO_LARGE, QStringLiteral("more than %1 bytes received").arg(limits.iMaxBytes));
            return;
        }
        if (!bAccepted) {
            head.append(chunk);
            if (head.size() < iAcceptBytes)
                return;
            if (!accept(head)) {
                stop(E_STATUS::E_REJECTED, QStringLiteral("the first bytes were refused"));
                return;
            }
            bAccepted = true;
            if (!deliver(std::exchange(head, QByteArray())))
                stop(E_STATUS::E_WRITE_FAILED, pSink->errorString());
        } else if (!deliver(chunk)) {
            stop(E_STATUS::E_WRITE_FAILED, pSink->errorString());
        }
        if (!bStopped && progress)
            progress(result.iBytes, iAnnounced);
    };

    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // An error page is never taken for the file.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400) {
            stop(E_STATUS::E_FAILED, QStringLiteral("the server answered HTTP %1").arg(status));
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            iAnnounced = length.toLongLong();
            if (iAnnounced > limits.iMaxBytes)
                stop(E_STATUS::E_TOO_LARGE,
                    QStringLiteral("%1 bytes announced, at most %2 allowed")
                        .arg(iAnnounced)
                        .arg(limits.iMaxBytes));
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (limits.iStallTimeoutMs > 0)
            stall.start(limits.iStallTimeoutMs);
        take(reply->readAll());
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stall, &QTimer::timeout, &loop,
        [&] { stop(E_STATUS::E_TIMEOUT, QStringLiteral("no data for %1 ms").arg(limits.iStallTimeoutMs)); });
    QObject::connect(&total, &QTimer::timeout, &loop, [&] {
        stop(E_STATUS::E_TIMEOUT, QStringLiteral("not complete after %1 ms").arg(limits.iTotalTimeoutMs));
    });
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (cancel.isCancelRequested())
            stop(E_STATUS::E_CANCELLED, statusText(E_STATUS::E_CANCELLED));
    });
    if (limits.iStallTimeoutMs > 0)
        stall.start(limits.iStallTimeoutMs);
    if (limits.iTotalTimeoutMs > 0)
        total.start(limits.iTotalTimeoutMs);
    cancelPoll.start(kCancelPollMs);

    if (!reply->isFinished())
        loop.exec();
    if (!bStopped)
        take(reply->readAll());
    if (bStopped) {
        J_LOG_DEBUG(
            "Download of %s stopped: %s", qUtf8Printable(url.toString()), qUtf8Printable(result.strError));
        result.data.clear();
        return result;
    }
    if (reply->error() != QNetworkReply::NoError) {
        result.eStatus = E_STATUS::E_FAILED;
        result.strError = reply->errorString();
        result.data.clear();
        return result;
    }
    if (result.iBytes == 0) {
        result.eStatus = E_STATUS::E_NO_DATA;
        result.strError = statusText(E_STATUS::E_NO_DATA);
        return result;
    }
    if (iAnnounced >= 0 && result.iBytes < iAnnounced) {
        result.eStatus = E_STATUS::E_FAILED;
        result.strError
            = QStringLiteral("the transfer ended after %1 of %2 bytes").arg(result.iBytes).arg(iAnnounced);
        result.data.clear();
        return result;
    }
    // A file shorter than the accept check's length is judged on what there is.
    if (!bAccepted) {
        if (!accept(head)) {
            result.eStatus = E_STATUS::E_REJECTED;
            result.strError = QStringLiteral("the first bytes were refused");
            return result;
        }
        if (!deliver(head)) {
            result.eStatus = E_STATUS::E_WRITE_FAILED;
            result.strError = pSink->errorString();
            return result;
        }
    }
    result.eStatus = E_STATUS::E_OK;
    return result;
}
