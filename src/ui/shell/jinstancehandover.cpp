/*
 * Carries files from a later start to the running instance over a per-user local socket. listen
 * makes the folder private, removes any stale socket at socketPath, and accepts connections. Each
 * connection reads a magic number and a string list in one QDataStream transaction, answers with
 * one byte, and emits only the absolute paths. handOver is the sending side: it writes the same
 * pair, then waits for that byte, failing on any timeout. filesFromArguments turns command-line
 * arguments into the absolute paths sent.
 */
#include "ui/shell/jinstancehandover.h"

#include "core/logging.h"
#include "core/paths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace {
// Bumped whenever what travels over the socket changes shape.
constexpr quint32 kMagic = 0x4c444831; // "LDH1"
// The single byte the receiver writes back after accepting a well-formed message; handOver treats
// any other byte as failure.
constexpr char kAck = 'k';
// A handover is a handful of paths; anything larger is not ours.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
} // namespace

JInstanceHandover::JInstanceHandover(QObject* pParent)
    : QObject(pParent)
{
}

JInstanceHandover::~JInstanceHandover() = default;

QString JInstanceHandover::socketPath()
{
    // The runtime folder is the user's own (mode 0700); without one the lock folder stands in,
    // made private below before anything listens there.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = paths::lockFolder();
    // The user id keeps users apart: uid 1000 gives a path ending in loopdesk-1000.handover, so
    // two users never share a socket.
    return folder + QStringLiteral("/loopdesk-") + QString::number(::getuid()) + QStringLiteral(".handover");
}

bool JInstanceHandover::listen()
{
    const QString path = socketPath();
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // Owner-only permissions are set before listening, so the lock-folder fallback is private too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLocalServer::removeServer(path);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(path)) {
        J_LOG_WARNING("Files handed to a second start cannot reach this one: %s",
            qUtf8Printable(m_pServer->errorString()));
        delete m_pServer;
        m_pServer = nullptr;
        return false;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, &JInstanceHandover::onNewConnection);
    return true;
}

bool JInstanceHandover::isListening() const
{
    return m_pServer != nullptr && m_pServer->isListening();
}

void JInstanceHandover::onNewConnection()
{
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket]() {
            // Checked before parsing, so an oversized sender is cut off instead of being buffered.
            if (pSocket->bytesAvailable() > kMaxBytes) {
                pSocket->abort();
                return;
            }
            QDataStream in(pSocket);
            in.setVersion(QDataStream::Qt_6_0);
            // If the list has not fully arrived, commitTransaction fails and rewinds the read
            // position, so the next readyRead parses again from the start.
            in.startTransaction();
            quint32 magic = 0;
            QStringList files;
            in >> magic >> files;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            if (magic != kMagic) {
                pSocket->abort();
                return;
            }
            // The acknowledgement goes out before filtering, so a message whose paths are all
            // relative still counts as delivered.
            pSocket->write(&kAck, 1);
            pSocket->flush();
            QStringList absolute;
            // Only absolute paths pass on; a relative one would resolve against the running
            // instance's working folder.
            for (const QString& file : std::as_const(files)) {
                if (QFileInfo(file).isAbsolute())
                    absolute << file;
            }
            Q_EMIT filesReceived(absolute);
        });
    }
}

bool JInstanceHandover::handOver(const QStringList& lstFiles, int iTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(iTimeoutMs))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << lstFiles;
    socket.write(bytes);
    if (!socket.waitForBytesWritten(iTimeoutMs))
        return false;
    // The answer says the running window took the files, not merely that the bytes left.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(iTimeoutMs))
            return false;
    }
    char ack = 0;
    const bool ok = socket.read(&ack, 1) == 1 && ack == kAck;
    socket.disconnectFromServer();
    return ok;
}

QStringList JInstanceHandover::filesFromArguments(const QStringList& lstArguments)
{
    QStringList files;
    for (const QString& argument : lstArguments) {
        // Empty arguments and anything beginning with '-' count as options, including a file whose
        // name starts with a dash.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument);
        files << (url.isLocalFile() ? url.toLocalFile() : QFileInfo(argument).absoluteFilePath());
    }
    return files;
}
