/*
 * Builds each request's wire bytes. Each request takes a serial number from a counter shared by
 * all requests when it is constructed. serializePayload calls the subclass's
 * serializeRequestPayload, which must first call SerializeHeader with the payload count it is
 * about to write and then write exactly that much; the base then compares what was appended with
 * the header size plus that count and discards the message on any difference. The constant in each
 * SerializeHeader call therefore has to change together with the writer calls below it.
 */
#include "link/zentrelrequests.h"

#include "link/zentrelwire.h"

#include <QIODevice>

#include <algorithm>

// Atomic, so requests built on different threads get distinct numbers.
std::atomic<quint32> ZentrelClientRequest::_currentSerialNumber {0};

ZentrelClientRequest::ZentrelClientRequest(quint16 sMessageId)
    : _messageId(sMessageId)
    , _serialNumber(nextSerialNumber())
{
}

void ZentrelClientRequest::SerializeHeader(ZentrelWireWriter& out, qint32 iDeclaredPayload) const
{
    out.u16(_messageId);
    out.u32(quint32(iDeclaredPayload + 4));
    out.u32(_serialNumber);
    // Recorded for the check in serializePayload; the member is written from a const method.
    _numBytesDeclaredInPayload = iDeclaredPayload;
}

void ZentrelClientRequest::serializePayload(QByteArray& out) const
{
    // Reset first, so a subclass that never calls SerializeHeader is caught as malformed.
    _numBytesDeclaredInPayload = -1;
    // The message is appended after whatever out already holds, and on a mismatch only that
    // appended part is removed.
    const qsizetype iStart = out.size();
    ZentrelWireWriter writer(out);
    serializeRequestPayload(writer);
    // A message whose declared length is not its size would desynchronise the line: nothing is
    // appended then, and the sender fails.
    if (_numBytesDeclaredInPayload < 0
        || out.size() - iStart != _numBytesInHeader + _numBytesDeclaredInPayload)
        out.truncate(iStart);
}

QByteArray ZentrelClientRequest::serialize() const
{
    QByteArray out;
    // An empty array means the request failed the length check.
    serializePayload(out);
    return out;
}

WhoAmIRequest::WhoAmIRequest()
    : ZentrelClientRequest(eWhoAmIRequest)
{
}

void WhoAmIRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, 0);
}

FileSystemEntryInfoRequest::FileSystemEntryInfoRequest(const QString& strPath, bool bIsFolder)
    : ZentrelClientRequest(eFileSystemEntryInfoRequest)
    , _path(utf8(strPath))
    , _isFolder(bIsFolder)
{
}

void FileSystemEntryInfoRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For a path of 3 bytes the declared count is 8.
    SerializeHeader(out, qint32(_path.size()) + 5);
    out.flag(_isFolder);
    out.text(_path);
}

FileSystemEntrySetInfoRequest::FileSystemEntrySetInfoRequest(const QString& strPath, bool bIsFolder,
    bool bWritable, bool bFlag, const QDateTime& t1, const QDateTime& t2, const QDateTime& t3)
    : ZentrelClientRequest(eFileSystemEntrySetInfoRequest)
    , _path(utf8(strPath))
    , _isFolder(bIsFolder)
    , _writable(bWritable)
    , _flag(bFlag)
    , _times {t1, t2, t3}
{
}

void FileSystemEntrySetInfoRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For a path of 3 bytes the declared count is 28: the 25 covers the three flags and the three
    // times besides the path's text.
    SerializeHeader(out, qint32(_path.size()) + 25);
    out.flag(_isFolder);
    out.text(_path);
    out.flag(_writable);
    out.flag(_flag);
    for (const QDateTime& t : _times)
        out.time(t);
}

FileSystemEntryCreateRequest::FileSystemEntryCreateRequest(const QString& strPath, bool bIsFolder, bool bFlag)
    : ZentrelClientRequest(eFileSystemEntryCreateRequest)
    , _path(utf8(strPath))
    , _isFolder(bIsFolder)
    , _flag(bFlag)
{
}

void FileSystemEntryCreateRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, qint32(_path.size()) + 6);
    out.flag(_isFolder);
    out.text(_path);
    out.flag(_flag);
}

FileSystemEntryMoveRequest::FileSystemEntryMoveRequest(
    const QString& strSource, const QString& strDestination, bool bIsFolder, bool bKeepSource, bool bFlag)
    : ZentrelClientRequest(eFileSystemEntryMoveRequest)
    , _source(utf8(strSource))
    , _destination(utf8(strDestination))
    , _isFolder(bIsFolder)
    , _keepSource(bKeepSource)
    , _flag(bFlag)
{
}

void FileSystemEntryMoveRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For a source of 4 bytes and a destination of 6 bytes the declared count is 21.
    SerializeHeader(out, qint32(_source.size() + _destination.size()) + 11);
    out.flag(_isFolder);
    out.text(_source);
    out.text(_destination);
    out.flag(_keepSource);
    out.flag(_flag);
}

FileSystemEntryDeleteRequest::FileSystemEntryDeleteRequest(
    const QString& strPath, bool bIsFolder, bool bFlag1, bool bFlag2)
    : ZentrelClientRequest(eFileSystemEntryDeleteRequest)
    , _path(utf8(strPath))
    , _isFolder(bIsFolder)
    , _flag1(bFlag1)
    , _flag2(bFlag2)
{
}

void FileSystemEntryDeleteRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, qint32(_path.size()) + 7);
    out.flag(_isFolder);
    out.text(_path);
    out.flag(_flag1);
    out.flag(_flag2);
}

FileOpenRequest::FileOpenRequest(const QString& strPath, FileMode eMode)
    : ZentrelClientRequest(eFileOpenRequest)
    , _path(utf8(strPath))
    , _mode(eMode)
{
}

void FileOpenRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, qint32(_path.size()) + 6);
    out.text(_path);
    // The first mode byte is 1 for eRead and 2 for any other mode; the second is the mode's own
    // value.
    out.u8(_mode == eRead ? 1 : 2);
    out.u8(quint8(_mode));
}

FileReadRequest::FileReadRequest(qint64 iHandle, qint32 iCount)
    : ZentrelClientRequest(eFileReadRequest)
    , _handle(iHandle)
    , _count(
          quint32(iCount) > quint32(zentrelwire::kMaxDataPerBlock) ? zentrelwire::kMaxDataPerBlock : iCount)
{
}

void FileReadRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, 12);
    out.u64(quint64(_handle));
    out.u32(quint32(_count));
}

FileWriteRequest::FileWriteRequest(qint64 iHandle, QIODevice* pSource)
    : ZentrelClientRequest(eFileWriteRequest)
    , _handle(iHandle)
    , _source(pSource)
{
}

void FileWriteRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // A stack buffer of one block; at most that much is read each time.
    char block[zentrelwire::kMaxDataPerBlock];
    const qint64 iLeft = _source ? _source->bytesAvailable() : 0;
    const qint64 iWanted = std::clamp<qint64>(iLeft, 0, zentrelwire::kMaxDataPerBlock);
    // The source is read during serialization, so each serialization consumes the next block of
    // the source; a failed read (-1) becomes 0 bytes.
    const qint64 iRead = iWanted > 0 ? std::max<qint64>(_source->read(block, iWanted), 0) : 0;
    // The count is what was actually read, not what was wanted, so a short read still gives a
    // consistent message.
    SerializeHeader(out, qint32(iRead) + 12);
    out.u64(quint64(_handle));
    out.u32(quint32(iRead));
    out.bytes(block, iRead);
}

DataWriteRequest::DataWriteRequest(qint64 iHandle, const char* pData, qint32 iCount)
    : ZentrelClientRequest(eFileWriteRequest)
    , _handle(iHandle)
    , _data(pData, std::clamp(iCount, 0, zentrelwire::kMaxDataPerBlock))
{
    // ZentrelClient::WriteRemoteFile refuses larger blocks before one is built.
}

void DataWriteRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, qint32(_data.size()) + 12);
    out.u64(quint64(_handle));
    out.u32(quint32(_data.size()));
    out.bytes(_data.constData(), _data.size());
}

FileSeekRequest::FileSeekRequest(qint64 iHandle, qint64 iOffset, qint8 iOrigin)
    : ZentrelClientRequest(eFileSeekRequest)
    , _handle(iHandle)
    , _offset(iOffset)
    , _origin(iOrigin)
{
}

void FileSeekRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // Two 8-byte values and one origin byte: 17.
    SerializeHeader(out, 17);
    out.u64(quint64(_handle));
    out.u64(quint64(_offset));
    out.u8(quint8(_origin));
}

FileCloseRequest::FileCloseRequest(qint64 iHandle)
    : ZentrelClientRequest(eFileCloseRequest)
    , _handle(iHandle)
{
}

void FileCloseRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, 8);
    out.u64(quint64(_handle));
}

FolderContentsRequest::FolderContentsRequest(const QString& strPath)
    : ZentrelClientRequest(eFolderContentsRequest)
    , _path(utf8(strPath))
{
}

void FolderContentsRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, qint32(_path.size()) + 4);
    out.text(_path);
}

GetPropertiesRequest::GetPropertiesRequest(const QList<quint16>& lstPath)
    : ZentrelClientRequest(eGetPropertiesRequest)
    , _path(lstPath)
{
}

void GetPropertiesRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For the path {3, 7} the declared count is 5.
    SerializeHeader(out, 2 * qint32(_path.size()) + 1);
    out.path(_path);
}

SetPropertyRequest::SetPropertyRequest(const QList<quint16>& lstPath, quint16 sKey, const QString& strValue)
    : ZentrelClientRequest(eSetPropertyRequest)
    , _path(lstPath)
    , _key(sKey)
    , _value(utf8(strValue))
{
}

void SetPropertyRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For the path {3, 7} and the value "on" the declared count is 4 + 2 + 7 = 13.
    SerializeHeader(out, 2 * qint32(_path.size()) + qint32(_value.size()) + 7);
    out.path(_path);
    out.u16(_key);
    out.text(_value);
}

IssueCommandRequest::IssueCommandRequest(quint16 sCommand, qint64 iArgument)
    : ZentrelClientRequest(eIssueCommandRequest)
    , _command(sCommand)
    , _argument(iArgument)
{
}

void IssueCommandRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, 10);
    out.u16(_command);
    out.u64(quint64(_argument));
}

ProcessLaunchRequest::ProcessLaunchRequest(
    const QString& strProgram, const QStringList& lstArguments, bool bFlag)
    : ZentrelClientRequest(eProcessLaunchRequest)
    , _program(utf8(strProgram))
    , _flag(bFlag)
{
    for (const QString& str : lstArguments)
        _arguments.append(utf8(str));
}

void ProcessLaunchRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For the program "ls" and the arguments "-l" and "/" the declared count is 2 + 9 + (2 + 4) +
    // (1 + 4) = 22.
    qint32 iDeclared = qint32(_program.size()) + 9;
    for (const QByteArray& arg : _arguments)
        iDeclared += qint32(arg.size()) + 4;
    SerializeHeader(out, iDeclared);
    out.text(_program);
    out.u32(quint32(_arguments.size()));
    for (const QByteArray& arg : _arguments)
        out.text(arg);
    out.flag(_flag);
}

EndPointDisconnectRequest::EndPointDisconnectRequest()
    : ZentrelClientRequest(eEndPointDisconnectRequest)
{
}

void EndPointDisconnectRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    SerializeHeader(out, 0);
}

GetPropertyRequest::GetPropertyRequest(const QList<quint16>& lstPath, quint16 sKey)
    : ZentrelClientRequest(eGetPropertyRequest)
    , _path(lstPath)
    , _key(sKey)
{
}

void GetPropertyRequest::serializeRequestPayload(ZentrelWireWriter& out) const
{
    // For the path {1} the declared count is 5.
    SerializeHeader(out, 2 * qint32(_path.size()) + 3);
    out.path(_path);
    out.u16(_key);
}
