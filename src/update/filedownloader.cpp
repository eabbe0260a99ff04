/*
 * Fetches one file from a web address or a local path, into memory or into a sink, under a byte
 * limit, stall and total time limits, cancellation and a check on the leading bytes. download()
 * checks the scheme, then feeds a Receiver either from readLocal's chunked reads or from a
 * QNetworkReply's signals inside a private event loop. The Receiver counts bytes, holds back the
 * head until the accept callback approves it, passes bytes on to the sink or to result.data, and
 * keeps the first reason to stop. Once the transfer ends, finish() applies the end checks (no
 * data, cut short, head not yet judged) and only then marks success.
 */
#include "update/filedownloader.h"

#include "core/logging.h"

#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
// The network path learns of a cancel only by polling the token at this interval, through a timer
// in the download's own event loop.
constexpr int kCancelPollMs = 100;
// Local files are read in 64 KiB pieces, so cancellation is checked and progress reported once per
// piece; a 1 MiB file gives 16 calls to take().
constexpr qint64 kLocalChunkBytes = 64 * 1024;

bool isLocalAddress(const QString& s)
{
    if (s.startsWith(QLatin1Char('/')) || s.startsWith(QLatin1Char('\\')))
        return true;
    return s.size() >= 2 && s.at(0).isLetter() && s.at(0).unicode() < 0x80 && s.at(1) == QLatin1Char(':');
}
} // namespace

QUrl FileDownloader::urlFromAddress(const QString& strAddress)
{
    // Surrounding whitespace is dropped before the test, so " /tmp/a" is still treated as local.
    const QString address = strAddress.trimmed();
    if (isLocalAddress(address))
        return QUrl::fromLocalFile(address);
    // StrictMode makes a malformed address give an invalid QUrl, which download() then refuses
    // with E_FAILED instead of fetching a corrected guess.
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
    // Reached only for a value outside the enumerators, since every case returns.
    return {};
}

namespace {
// Takes the bytes as they arrive, whichever way they come: holds back the first ones for the
// accept check, counts against the limit, writes to the sink and reports progress. The first
// reason to stop sticks.
class Receiver {
public:
    using S = FileDownloader::E_STATUS;

    // With no accept callback, or a length of zero or less, the head check counts as passed from
    // the start, so every chunk goes straight to deliver().
    Receiver(const FileDownloader::stLimits& limits, QIODevice* pSink,
        const FileDownloader::Progress& progress, const FileDownloader::Accept& accept, int iAcceptBytes)
        : m_limits(limits)
        , m_pSink(pSink)
        , m_progress(progress)
        , m_accept(accept)
        , m_iAcceptBytes(iAcceptBytes)
        , m_bAccepted(!accept || iAcceptBytes <= 0)
    {
    }

    // Public so that callers can return it directly once the transfer has run.
    FileDownloader::stResult result;
    // Stays -1 until a size is announced; take() passes it to the progress callback as the total.
    qint64 iAnnounced = -1;

    bool stopped() const { return m_bStopped; }
    // False when this stopped the transfer (and not before).
    bool stop(S eStatus, const QString& strWhy)
    {
        // Only the first reason is kept, so a later timeout or abort leaves the recorded status
        // alone; the return value lets callers abort the reply just once.
        if (m_bStopped)
            return false;
        m_bStopped = true;
        result.eStatus = eStatus;
        result.strError = strWhy;
        // Bytes gathered in memory are dropped, so a failed result never carries partial data.
        result.data.clear();
        return true;
    }

    void announce(qint64 iBytes)
    {
        iAnnounced = iBytes;
        // Announcing more than the limit stops before any byte arrives: with a limit of 1000, a
        // Content-Length of 1001 gives E_TOO_LARGE.
        if (iBytes > m_limits.iMaxBytes)
            stop(S::E_TOO_LARGE,
                QStringLiteral("%1 bytes announced, at most %2 allowed").arg(iBytes).arg(m_limits.iMaxBytes));
    }

    void take(const QByteArray& chunk)
    {
        if (chunk.isEmpty() || m_bStopped)
            return;
        result.iBytes += chunk.size();
        // The count includes the chunk that crosses the limit, so with a limit of 100, chunks of
        // 60 and 50 stop at 110 and nothing of the second chunk is delivered.
        if (result.iBytes > m_limits.iMaxBytes) {
            stop(S::E_TOO_LARGE, QStringLiteral("more than %1 bytes received").arg(m_limits.iMaxBytes));
            return;
        }
        if (!m_bAccepted) {
            m_head.append(chunk);
            // With iAcceptBytes 4, chunks of 2 and 3 bytes: the first is held back, the second
            // brings the head to 5, and the accept check sees all 5 bytes.
            if (m_head.size() < m_iAcceptBytes)
                return;
            if (!m_accept(m_head)) {
                stop(S::E_REJECTED, QStringLiteral("the first bytes were refused"));
                return;
            }
            m_bAccepted = true;
            // std::exchange empties m_head, so the held bytes are delivered once and the member
            // keeps no copy of them.
            deliver(std::exchange(m_head, QByteArray()));
        } else {
            deliver(chunk);
        }
        // No progress is reported after a stop, which includes a sink that failed inside
        // deliver().
        if (!m_bStopped && m_progress)
            m_progress(result.iBytes, iAnnounced);
    }

    // The transfer ended without an error of its own.
    void finish()
    {
        if (m_bStopped)
            return;
        // A transfer of zero bytes counts as a failure even when nothing else went wrong.
        if (result.iBytes == 0) {
            stop(S::E_NO_DATA, FileDownloader::statusText(S::E_NO_DATA));
            return;
        }
        // A known size that was not reached means the transfer ended early: 400 of 1000 announced
        // bytes gives E_FAILED. Receiving more than was announced is not checked here.
        if (iAnnounced >= 0 && result.iBytes < iAnnounced) {
            stop(S::E_FAILED,
                QStringLiteral("the transfer ended after %1 of %2 bytes").arg(result.iBytes).arg(iAnnounced));
            return;
        }
        // A file shorter than the accept check's length is judged on what there is.
        if (!m_bAccepted) {
            if (!m_accept(m_head)) {
                stop(S::E_REJECTED, QStringLiteral("the first bytes were refused"));
                return;
            }
            m_bAccepted = true;
            // Writing to the sink can still fail here, so the stop flag is checked before success
            // is set.
            deliver(m_head);
            if (m_bStopped)
                return;
        }
        // Success is set only here; until then eStatus keeps the E_FAILED default of stResult.
        result.eStatus = S::E_OK;
    }

private:
    void deliver(const QByteArray& bytes)
    {
        // Without a sink the bytes collect in result.data; with one, a short write stops the
        // transfer with the device's own error text.
        if (m_pSink == nullptr)
            result.data.append(bytes);
        else if (m_pSink->write(bytes) != bytes.size())
            stop(S::E_WRITE_FAILED, m_pSink->errorString());
    }

    const FileDownloader::stLimits m_limits;
    QIODevice* m_pSink;
    // These refer to the caller's callbacks, so a Receiver must not outlive the download() call
    // that built it.
    const FileDownloader::Progress& m_progress;
    const FileDownloader::Accept& m_accept;
    const int m_iAcceptBytes;
    bool m_bAccepted;
    bool m_bStopped = false;
    QByteArray m_head; // held back until the accept check has seen it
};

// A local file is read directly: the same limits, without the network machinery.
void readLocal(const QString& strPath, Receiver& receiver, const JCancelToken& cancel)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        receiver.stop(FileDownloader::E_STATUS::E_FAILED, file.errorString());
        return;
    }
    // The file's size serves as the announced total, so a file over the limit is refused before
    // any of it is read.
    receiver.announce(file.size());
    while (!receiver.stopped() && !file.atEnd()) {
        if (cancel.isCancelRequested()) {
            receiver.stop(FileDownloader::E_STATUS::E_CANCELLED,
                FileDownloader::statusText(FileDownloader::E_STATUS::E_CANCELLED));
            return;
        }
        const QByteArray chunk = file.read(kLocalChunkBytes);
        // An empty read without an error is the end of data; take() ignores the empty chunk and
        // atEnd() ends the loop.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            receiver.stop(FileDownloader::E_STATUS::E_FAILED, file.errorString());
            return;
        }
        receiver.take(chunk);
    }
    // A file that shrank while it was read ends short of its announced size, and finish() then
    // reports E_FAILED.
    receiver.finish();
}
} // namespace

FileDownloader::stResult FileDownloader::download(const QUrl& url, const stLimits& limits, QIODevice* pSink,
    const Progress& progress, const JCancelToken& cancel, const Accept& accept, int iAcceptBytes)
{
    J_TRACE();
    Receiver receiver(limits, pSink, progress, accept, iAcceptBytes);
    const QString scheme = url.scheme();
    // Only http, https and file addresses are fetched; any other scheme, or an invalid URL, ends
    // before any I/O.
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")
            && scheme != QLatin1String("file"))) {
        receiver.stop(
            E_STATUS::E_FAILED, QStringLiteral("not a web address or a local file: ") + url.toString());
        return receiver.result;
    }
    // File URLs are read directly and never reach the network manager.
    if (url.isLocalFile()) {
        readLocal(url.toLocalFile(), receiver, cancel);
        return receiver.result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Asks caches along the way not to answer with a stored copy.
    request.setRawHeader("Cache-Control", "No-cache");
    // The reply is owned here and deleted when download() returns, after the event loop has
    // stopped.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    // The stall timer is restarted on each readyRead, so it measures the time since the last data,
    // not since the start.
    QTimer stall;
    stall.setSingleShot(true);
    QTimer total;
    total.setSingleShot(true);
    QTimer cancelPoll;
    // Aborting only when receiver.stop() records the first reason keeps a later reason from
    // aborting again; abort() makes the reply emit finished, which quits the loop.
    const auto stop = [&](E_STATUS eStatus, const QString& strWhy) {
        if (receiver.stop(eStatus, strWhy))
            reply->abort();
    };

    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // An error page is never taken for the file.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The status is checked on the headers, so an error body never reaches take(); a reply
        // without an HTTP status reads as 0 and passes.
        if (status >= 400) {
            stop(E_STATUS::E_FAILED, QStringLiteral("the server answered HTTP %1").arg(status));
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            // The declared length sets the progress total and can refuse an oversized file before
            // its body arrives.
            receiver.announce(length.toLongLong());
            if (receiver.stopped())
                reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (limits.iStallTimeoutMs > 0)
            stall.start(limits.iStallTimeoutMs);
        receiver.take(reply->readAll());
        if (receiver.stopped())
            reply->abort();
    });
    // Only finished ends the loop; the timers and a cancel reach it through abort().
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
    // The timer keeps polling the token until the loop ends.
    cancelPoll.start(kCancelPollMs);

    // A reply that has already finished would send no further finished signal to quit the loop, so
    // the loop is skipped.
    if (!reply->isFinished())
        loop.exec();
    // Bytes still buffered in the reply, not yet read by a readyRead handler, are taken after the
    // loop ends.
    if (!receiver.stopped())
        receiver.take(reply->readAll());
    if (receiver.stopped()) {
        J_LOG_DEBUG("Download of %s stopped: %s", qUtf8Printable(url.toString()),
            qUtf8Printable(receiver.result.strError));
        return receiver.result;
    }
    // A network error is reported only when the Receiver recorded no reason of its own first, so a
    // timeout shows as E_TIMEOUT and not as the abort's error.
    if (reply->error() != QNetworkReply::NoError) {
        receiver.stop(E_STATUS::E_FAILED, reply->errorString());
        return receiver.result;
    }
    receiver.finish();
    return receiver.result;
}
