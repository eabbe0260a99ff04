/*
 * Local HTTP/1.1 server for tests, running its own event loop on a thread. start launches the
 * thread and blocks until it has tried to bind an ephemeral loopback port. serve registers canned
 * responses by path. Each request's path and lowercased headers are recorded under a mutex shared
 * with the test thread, which reads them through requests and lastHeader. A response can be sent
 * whole, cut off halfway, or never sent, and unknown paths get a 404 page.
 */
#include "support/httpserver.h"

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

class HttpServer::Thread : public QThread {
public:
    explicit Thread(HttpServer& owner)
        : m_owner(owner)
    {
    }
    // Released once listen has been tried; iPort stays 0 if listen failed.
    QSemaphore ready;
    quint16 iPort = 0;

protected:
    void run() override
    {
        // Lives on the thread's stack, so it and its sockets are destroyed when exec returns after
        // quit.
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            iPort = server.serverPort();
        // Using server as the context runs the lambda in this thread's event loop.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        ready.release();
        exec();
    }

private:
    void onData(QTcpSocket* socket)
    {
        // Bytes accumulate per socket until the blank line ending the headers; any body is
        // ignored.
        QByteArray& buffer = m_buffers[socket];
        buffer.append(socket->readAll());
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Split on '\n'; the trailing '\r' of each line is removed by the later trimmed calls.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        m_buffers.remove(socket);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Only the path is kept: "GET /a?x=1 HTTP/1.1" records "/a".
        const QString path = QUrl(QString::fromLatin1(requestLine.value(1))).path();
        QMap<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            // colon > 0 skips lines without a header name.
            if (colon > 0)
                headers.insert(
                    lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        m_owner.record(path, headers);
        const Response response = m_owner.responseFor(path);
        // The connection stays open with no reply, so the client has to time out.
        if (response.eMode == Mode::NeverAnswer)
            return;
        // A non-negative iAnnouncedLength overrides the real body size, letting tests announce a
        // length that differs from what is sent.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.iStatus)
            + (response.iStatus == 200 ? " OK" : " Error") + "\r\nContent-Type: " + response.contentType
            + "\r\nContent-Length: "
            + QByteArray::number(
                response.iAnnouncedLength >= 0 ? response.iAnnouncedLength : response.body.size())
            + "\r\nConnection: close\r\n\r\n";
        // Half the body is sent, for example 5 of 10 bytes; then abort resets the connection
        // instead of closing it cleanly.
        if (response.eMode == Mode::CutHalfway) {
            reply += response.body.left(response.body.size() / 2);
            socket->write(reply);
            socket->flush();
            socket->waitForBytesWritten(1000);
            socket->abort();
            return;
        }
        reply += response.body;
        socket->write(reply);
        // Closes after pending bytes are written; Connection: close tells the client to expect
        // this.
        socket->disconnectFromHost();
    }

    HttpServer& m_owner;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

HttpServer::HttpServer() = default;

HttpServer::~HttpServer()
{
    // quit ends exec in run, so the server is torn down on its own thread before the thread object
    // is deleted.
    if (m_pThread != nullptr) {
        m_pThread->quit();
        m_pThread->wait();
        delete m_pThread;
    }
}

bool HttpServer::start()
{
    m_pThread = new Thread(*this);
    m_pThread->start();
    // Blocks until run has tried to listen, so iPort is settled.
    m_pThread->ready.acquire();
    m_iPort = m_pThread->iPort;
    return m_iPort != 0;
}

void HttpServer::serve(const QString& strPath, const Response& response)
{
    const QMutexLocker lock(&m_mutex);
    m_routes.insert(strPath, response);
}

QUrl HttpServer::url(const QString& strPath) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_iPort).arg(strPath));
}

QStringList HttpServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

QByteArray HttpServer::lastHeader(const QString& strPath, const QByteArray& name) const
{
    const QMutexLocker lock(&m_mutex);
    // Holds only the latest request's headers for that path; the name is lowercased to match the
    // stored keys.
    return m_headers.value(strPath).value(name.toLower());
}

HttpServer::Response HttpServer::responseFor(const QString& strPath) const
{
    const QMutexLocker lock(&m_mutex);
    // Matched on the exact path, with the query already dropped.
    if (m_routes.contains(strPath))
        return m_routes.value(strPath);
    Response missing;
    missing.iStatus = 404;
    missing.body = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\"><html><body>Not Found</body></html>";
    missing.contentType = "text/html";
    return missing;
}

void HttpServer::record(const QString& strPath, const QMap<QByteArray, QByteArray>& headers)
{
    const QMutexLocker lock(&m_mutex);
    m_requests.append(strPath);
    // Replaces the headers of any earlier request to the same path.
    m_headers.insert(strPath, headers);
}
