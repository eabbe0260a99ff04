#pragma once

#include "core/jcanceltoken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

// Fetches one file over the web (or from a local file) with a size limit and time limits, on
// the calling thread: it runs an event loop of its own until the transfer ends, so a GUI thread
// keeps painting meanwhile. Nothing reaches the sink before the accept check has passed.
class FileDownloader {
public:
    enum class E_STATUS {
        E_OK,
        E_NO_DATA, // the transfer ended without a byte
        E_TOO_LARGE, // announced or delivered more than the limit
        E_TIMEOUT, // no byte for the stall time, or the whole time used up
        E_FAILED, // no connection, an HTTP error, a refused address
        E_CANCELLED,
        E_REJECTED, // the accept check refused the first bytes
        E_WRITE_FAILED, // the sink did not take the bytes
    };

    struct stLimits {
        qint64 iMaxBytes = 0;
        int iStallTimeoutMs = 0; // no byte for this long ends the transfer
        int iTotalTimeoutMs = 0; // 0: no limit on the whole transfer
    };

    struct stResult {
        E_STATUS eStatus = E_STATUS::E_FAILED;
        QByteArray data; // the bytes, when no sink was given
        qint64 iBytes = 0;
        QString strError; // what went wrong, for a log or a terminal
    };

    // Bytes received so far and in total (-1 when the server does not say).
    using Progress = std::function<void(qint64 iDone, qint64 iTotal)>;
    // Looks at the first bytes (iAcceptBytes of them, or all there are when fewer arrive).
    using Accept = std::function<bool(const QByteArray& head)>;

    // An address beginning with "/" or "\" or with a drive letter and ":" names a local file;
    // anything else is read as a web address.
    static QUrl urlFromAddress(const QString& strAddress);

    static stResult download(const QUrl& url, const stLimits& limits, QIODevice* pSink = nullptr,
        const Progress& progress = {}, const JCancelToken& cancel = JCancelToken(), const Accept& accept = {},
        int iAcceptBytes = 0);

    static QString statusText(E_STATUS eStatus);
};
