#pragma once

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

// A small web server on 127.0.0.1 for one test, running on its own thread so that it answers
// while the test's thread waits (a nested event loop, a child process). Each path has a canned
// answer; a path without one gets 404.
class HttpServer {
public:
    enum class Mode {
        Normal,
        NeverAnswer, // accepts the connection and says nothing
        CutHalfway, // announces the whole body, sends half of it and closes the connection
    };
    struct Response {
        int iStatus = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        Mode eMode = Mode::Normal;
        qint64 iAnnouncedLength = -1; // a Content-Length other than the body's; -1: the body's
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False when no port could be had.
    bool start();
    void serve(const QString& strPath, const Response& response);
    QUrl url(const QString& strPath) const;
    // Paths requested so far, in order.
    QStringList requests() const;
    // The value of a request header of the last request for a path.
    QByteArray lastHeader(const QString& strPath, const QByteArray& name) const;

private:
    class Thread;
    friend class Thread;
    Response responseFor(const QString& strPath) const;
    void record(const QString& strPath, const QMap<QByteArray, QByteArray>& headers);

    mutable QMutex m_mutex;
    QMap<QString, Response> m_routes;
    QStringList m_requests;
    QMap<QString, QMap<QByteArray, QByteArray>> m_headers;
    Thread* m_pThread = nullptr;
    quint16 m_iPort = 0;
};
