#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

class ZentrelRxMessageStream;

// Message identifiers on the wire.
enum ZentrelMessageId : quint16 {
    eWhoAmIRequest = 0,
    eWhoAmIResponse = 1,
    eSuccessResponse = 2,
    eFailureResponse = 3,
    eFileSystemEntryInfoRequest = 4,
    eFileSystemEntryInfoResponse = 5,
    eFileSystemEntrySetInfoRequest = 6,
    eFileSystemEntryCreateRequest = 7,
    eFileSystemEntryMoveRequest = 8,
    eFileSystemEntryDeleteRequest = 9,
    eFileOpenRequest = 10,
    eFileOpenResponse = 11,
    eFileReadRequest = 12,
    eFileReadResponse = 13,
    eFileWriteRequest = 14,
    eFileSeekRequest = 15,
    eFileCloseRequest = 16,
    eFolderContentsRequest = 17,
    eFolderContentsResponse = 18,
    eGetPropertiesRequest = 19,
    eGetPropertiesResponse = 20,
    eSetPropertyRequest = 21,
    eIssueCommandRequest = 22,
    eProcessLaunchRequest = 23,
    eProcessLaunchResponse = 24,
    eEndPointDisconnectRequest = 25,
    eGetPropertyRequest = 26,
    eGetPropertyResponse = 27,
    eProcessTerminatedNotification = 0x8000,
    eAsyncUnhandled1 = 0x8001,
    eZentrelEvent = 0x8002,
    eAsyncUnhandled5 = 0x8005,
    eZentrelPropertyChangedNotification = 0x8006,
};

// Little-endian field writers for outgoing messages; integers are written byte by byte so the
// host's byte order never matters.
class ZentrelWireWriter {
public:
    explicit ZentrelWireWriter(QByteArray& out)
        : m_out(out)
    {
    }
    void u8(quint8 v) { m_out.append(char(v)); }
    void flag(bool b) { u8(b ? 1 : 0); }
    void u16(quint16 v)
    {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void u64(quint64 v)
    {
        u32(quint32(v));
        u32(quint32(v >> 32));
    }
    // int32 byte count, then the bytes (no terminator).
    void text(const QByteArray& utf8)
    {
        u32(quint32(utf8.size()));
        m_out.append(utf8);
    }
    void bytes(const char* p, qsizetype n) { m_out.append(p, n); }
    // uint8 element count, then int16 elements.
    void path(const QList<quint16>& lstPath)
    {
        Q_ASSERT_X(lstPath.size() <= 0xFF, "path", "_path.size() <= 0xFF");
        u8(quint8(lstPath.size()));
        for (quint16 s : lstPath)
            u16(s);
    }
    // Year, month from 0, day, hour, minute; seconds are not carried.
    void time(const QDateTime& dt);

private:
    QByteArray& m_out;
};

namespace zentrelwire {
constexpr int kTimeSize = 6;
constexpr int kMaxDataPerBlock = 8169;
// The largest file a fetch takes unless its caller asks for less: a WAV cannot be larger.
constexpr qint64 kMaxFetchBytes = 0xFFFFFFFFLL;
// Entries (files and folders) of one pedal folder a folder fetch accepts.
constexpr int kMaxFolderEntries = 1024;
// Keys in this range carry text, every other key a 32-bit integer.
constexpr bool isTextKey(quint16 sKey)
{
    return sKey >= 0x8000 && sKey <= 0x8018;
}
// Reads a six-byte time as local time (seconds and milliseconds 0).
QDateTime readTime(ZentrelRxMessageStream& stream);
} // namespace zentrelwire
