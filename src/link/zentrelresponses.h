#pragma once

#include "link/zentrelrxmessagestream.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// The decoded information of one file or folder on the pedal.
struct FileSystemEntryInfo {
    QString name;
    bool exists = false;
    qint64 size = 0;
    // The inverse of the wire's writable flag.
    bool readOnly = false;
    bool flag = false;
    QDateTime times[3];
};

// Base of everything received.
class ZentrelClientInputMessage {
public:
    virtual ~ZentrelClientInputMessage() = default;
};

// A response: the serial number of the request it answers, and the received buffer it owns
// (data of a FileReadResponse is read in place from it).
class ZentrelClientResponse : public ZentrelClientInputMessage {
public:
    quint32 serialNumber() const { return _serialNumber; }
    quint16 messageId() const { return _messageId; }

    ZentrelClientResponse(std::unique_ptr<ZentrelRxMessageStream> pStream, quint16 sId, quint32 iSerial);

protected:
    std::unique_ptr<ZentrelRxMessageStream> _stream;

private:
    quint16 _messageId;
    quint32 _serialNumber;
};

// Decoders read after the identifier, length and serial number; each returns nullptr for a
// body whose fields run past its end.
class WhoAmIResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<WhoAmIResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    quint16 familyId = 0;
    quint16 deviceId = 0;
    quint16 protocolVersion = 0;
    quint16 firmwareVersion = 0;
    QString guid;
    QString name;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class SuccessResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<SuccessResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    using ZentrelClientResponse::ZentrelClientResponse;
};

class FailureResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<FailureResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    QString errorText;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class FileSystemEntryInfoResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<FileSystemEntryInfoResponse> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    FileSystemEntryInfo info;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class FileOpenResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<FileOpenResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    qint64 handle = 0;
    qint64 size = 0;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class FileReadResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<FileReadResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    qint64 handle = 0;
    qint32 count = 0;
    // Points into the owned buffer; valid while the response lives.
    const char* data = nullptr;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class FolderContentsResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<FolderContentsResponse> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    QStringList files;
    QStringList folders;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class GetPropertiesResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<GetPropertiesResponse> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    QMap<quint16, qint32> intProperties;
    QMap<quint16, QString> textProperties;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class ProcessLaunchResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<ProcessLaunchResponse> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    qint64 processId = 0;
    using ZentrelClientResponse::ZentrelClientResponse;
};

class GetPropertyResponse final : public ZentrelClientResponse {
public:
    static std::unique_ptr<GetPropertyResponse> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    quint16 key = 0;
    bool isText = false;
    qint32 intValue = 0;
    QString textValue;
    using ZentrelClientResponse::ZentrelClientResponse;
};

// Asynchronous messages own their buffer too.
class ZentrelNotification : public ZentrelClientInputMessage {
public:
    quint16 messageId() const { return _messageId; }

    ZentrelNotification(std::unique_ptr<ZentrelRxMessageStream> pStream, quint16 sId);

protected:
    std::unique_ptr<ZentrelRxMessageStream> _stream;

private:
    quint16 _messageId;
};

class ProcessTerminatedNotification final : public ZentrelNotification {
public:
    static std::unique_ptr<ProcessTerminatedNotification> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    qint64 processId = 0;
    qint32 exitCode = 0;
    using ZentrelNotification::ZentrelNotification;
};

class ZentrelEvent final : public ZentrelNotification {
public:
    static std::unique_ptr<ZentrelEvent> deserialize(std::unique_ptr<ZentrelRxMessageStream> pStream);
    qint32 eventId = 0;
    qint64 value = 0;
    using ZentrelNotification::ZentrelNotification;
};

class ZentrelPropertyChangedNotification final : public ZentrelNotification {
public:
    static std::unique_ptr<ZentrelPropertyChangedNotification> deserialize(
        std::unique_ptr<ZentrelRxMessageStream> pStream);
    QList<quint16> _path;
    quint16 key = 0;
    bool _isStrType = false;
    qint32 intValue() const
    {
        Q_ASSERT(!_isStrType);
        return _intValue;
    }
    void setIntValue(qint32 iValue) { _intValue = iValue; }

    using ZentrelNotification::ZentrelNotification;

private:
    qint32 _intValue = 0;
};

namespace zentrelparse {
// Builds the response named by the message's identifier; nullptr for any other identifier
// and for a malformed body.
std::unique_ptr<ZentrelClientResponse> response(std::unique_ptr<ZentrelRxMessageStream> pStream);
// The same for the three handled asynchronous messages.
std::unique_ptr<ZentrelNotification> notification(std::unique_ptr<ZentrelRxMessageStream> pStream);
} // namespace zentrelparse
