/*
 * Declares the outgoing messages of the link. Every numbered request derives from
 * ZentrelClientRequest, which holds a 16-bit message identifier and a 32-bit serial number taken
 * from one process-wide atomic counter. Each subclass writes only its own body through
 * serializeRequestPayload into a ZentrelWireWriter; serializePayload is final, so the header
 * fields and the call order stay under the base class's control. Paths and other text are stored
 * as byte arrays (the protected utf8 helper encodes them), and FileWriteRequest reads its data
 * from a device each time it is serialized.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

// Forward declarations are enough because this header uses these types only through pointers and
// references.
class QIODevice;
class ZentrelWireWriter;

namespace CommandIDs {
// Values are quint16 to match the sCommand parameter of IssueCommandRequest.
enum CommandID : quint16 {
    eEndLoopUpdate = 0x1001,
    eBeginLoopUpdate = 0x1002,
};
}

// Anything the client can put on the wire.
class ZentrelClientOutputMessage {
public:
    // The virtual destructor lets any message be deleted through a pointer to this base.
    virtual ~ZentrelClientOutputMessage() = default;
    // Appends the message's bytes to `out`.
    virtual void serializePayload(QByteArray& out) const = 0;
};

// A numbered request: ten header bytes (identifier, length, serial number), then the payload.
class ZentrelClientRequest : public ZentrelClientOutputMessage {
public:
    // The ten bytes are 2 for the quint16 identifier, 4 for the qint32 length and 4 for the
    // quint32 serial number: 2 + 4 + 4 = 10.
    static constexpr int _numBytesInHeader = 10;

    quint16 messageId() const { return _messageId; }
    quint32 serialNumber() const { return _serialNumber; }
    // A request sent again (the next block of a transfer) takes a fresh number.
    void takeFreshSerialNumber() { _serialNumber = nextSerialNumber(); }

    // Subclasses cannot override this; they supply only the body through serializeRequestPayload.
    void serializePayload(QByteArray& out) const final;
    QByteArray serialize() const;

    // The process-wide counter; taken atomically since requests are built on several threads.
    static quint32 nextSerialNumber() { return _currentSerialNumber.fetch_add(1, std::memory_order_relaxed); }
    // fetch_add returns the value held before the increment, so after setNextSerialNumber(5) the
    // next two requests get 5 and 6. The unsigned counter wraps from 4294967295 to 0.
    static void setNextSerialNumber(quint32 iNext) { _currentSerialNumber.store(iNext); }

protected:
    // Protected, so only subclasses can be built, and each one fixes its identifier here.
    explicit ZentrelClientRequest(quint16 sMessageId);
    virtual void serializeRequestPayload(ZentrelWireWriter& out) const = 0;
    // The declared length is passed as qint32, the width of the length field in the header.
    void SerializeHeader(ZentrelWireWriter& out, qint32 iDeclaredPayload) const;
    static QByteArray utf8(const QString& str) { return str.toUtf8(); }

private:
    // One counter shared by every request type and every thread.
    static std::atomic<quint32> _currentSerialNumber;
    quint16 _messageId;
    quint32 _serialNumber;
    // Mutable so the const serialization methods can record the length; -1 means none has been
    // recorded yet.
    mutable qint32 _numBytesDeclaredInPayload = -1;
};

class WhoAmIRequest final : public ZentrelClientRequest {
public:
    WhoAmIRequest();

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;
};

class FileSystemEntryInfoRequest final : public ZentrelClientRequest {
public:
    FileSystemEntryInfoRequest(const QString& strPath, bool bIsFolder);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
    bool _isFolder;
};

class FileSystemEntrySetInfoRequest final : public ZentrelClientRequest {
public:
    FileSystemEntrySetInfoRequest(const QString& strPath, bool bIsFolder, bool bWritable, bool bFlag,
        const QDateTime& t1, const QDateTime& t2, const QDateTime& t3);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
    bool _isFolder;
    bool _writable;
    bool _flag;
    // A fixed array, so exactly three timestamps are always held.
    QDateTime _times[3];
};

class FileSystemEntryCreateRequest final : public ZentrelClientRequest {
public:
    FileSystemEntryCreateRequest(const QString& strPath, bool bIsFolder, bool bFlag = true);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
    bool _isFolder;
    bool _flag;
};

class FileSystemEntryMoveRequest final : public ZentrelClientRequest {
public:
    FileSystemEntryMoveRequest(const QString& strSource, const QString& strDestination, bool bIsFolder,
        bool bKeepSource, bool bFlag = true);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _source;
    QByteArray _destination;
    bool _isFolder;
    bool _keepSource;
    bool _flag;
};

class FileSystemEntryDeleteRequest final : public ZentrelClientRequest {
public:
    FileSystemEntryDeleteRequest(
        const QString& strPath, bool bIsFolder, bool bFlag1 = true, bool bFlag2 = false);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
    bool _isFolder;
    bool _flag1;
    bool _flag2;
};

class FileOpenRequest final : public ZentrelClientRequest {
public:
    // The qint8 base keeps the mode to one signed byte.
    enum FileMode : qint8 { eWrite = 0, eRead = 1 };
    FileOpenRequest(const QString& strPath, FileMode eMode);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
    FileMode _mode;
};

class FileReadRequest final : public ZentrelClientRequest {
public:
    // Counts above the wire's block size (compared as unsigned) are sent as that size.
    FileReadRequest(qint64 iHandle, qint32 iCount);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    qint64 _handle;
    qint32 _count;
};

// Each serialization takes the next block (at most 8169 bytes) from the source stream.
class FileWriteRequest final : public ZentrelClientRequest {
public:
    // Only the raw pointer is kept, so the device must stay open and alive until the last block
    // has been serialized.
    FileWriteRequest(qint64 iHandle, QIODevice* pSource);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    qint64 _handle;
    QIODevice* _source;
};

class DataWriteRequest final : public ZentrelClientRequest {
public:
    // `iCount` must not exceed 8169; the data is copied.
    DataWriteRequest(qint64 iHandle, const char* pData, qint32 iCount);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    qint64 _handle;
    // Holds its own copy, so the caller's buffer can be freed once the constructor returns.
    QByteArray _data;
};

class FileSeekRequest final : public ZentrelClientRequest {
public:
    // When no origin is given it defaults to 0.
    FileSeekRequest(qint64 iHandle, qint64 iOffset, qint8 iOrigin = 0);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    qint64 _handle;
    qint64 _offset;
    qint8 _origin;
};

class FileCloseRequest final : public ZentrelClientRequest {
public:
    explicit FileCloseRequest(qint64 iHandle);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    qint64 _handle;
};

class FolderContentsRequest final : public ZentrelClientRequest {
public:
    explicit FolderContentsRequest(const QString& strPath);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _path;
};

class GetPropertiesRequest final : public ZentrelClientRequest {
public:
    // The path is a list of 16-bit elements, not text.
    explicit GetPropertiesRequest(const QList<quint16>& lstPath);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QList<quint16> _path;
};

class SetPropertyRequest final : public ZentrelClientRequest {
public:
    SetPropertyRequest(const QList<quint16>& lstPath, quint16 sKey, const QString& strValue);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QList<quint16> _path;
    quint16 _key;
    QByteArray _value;
};

class IssueCommandRequest final : public ZentrelClientRequest {
public:
    // sCommand takes a raw quint16, so any CommandIDs value, or any other number, can be passed.
    IssueCommandRequest(quint16 sCommand, qint64 iArgument);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    quint16 _command;
    qint64 _argument;
};

class ProcessLaunchRequest final : public ZentrelClientRequest {
public:
    ProcessLaunchRequest(const QString& strProgram, const QStringList& lstArguments, bool bFlag);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QByteArray _program;
    // Each argument is stored as its own byte array, in the same order as the list given.
    QList<QByteArray> _arguments;
    bool _flag;
};

class EndPointDisconnectRequest final : public ZentrelClientRequest {
public:
    EndPointDisconnectRequest();

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;
};

class GetPropertyRequest final : public ZentrelClientRequest {
public:
    GetPropertyRequest(const QList<quint16>& lstPath, quint16 sKey);

protected:
    void serializeRequestPayload(ZentrelWireWriter& out) const override;

private:
    QList<quint16> _path;
    quint16 _key;
};
