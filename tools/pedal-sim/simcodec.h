#pragma once

// The pedal side of the wire: decoding requests and encoding responses. Written separately from
// the client's message classes on purpose, so that each side checks the other.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace sim {

constexpr int kRequestHeader = 10;
constexpr quint32 kMaxRequestLength = 8185;
constexpr int kMaxBlock = 8169;

// Bounded little-endian reader over one request's payload; a read past the end sets `bad`.
class Reader {
public:
    explicit Reader(const QByteArray& payload)
        : m_data(payload)
    {
    }
    quint8 u8();
    bool flag() { return u8() != 0; }
    quint16 u16();
    quint32 u32();
    quint64 u64();
    QByteArray bytes(qint64 n);
    // int32 count then bytes, decoded as UTF-8 (what the client sends).
    QString text();
    QList<quint16> path();
    QDateTime time();
    bool bad() const { return m_bad; }

private:
    bool need(qint64 n);
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_bad = false;
};

// Builds one message from the pedal: identifier, body length, body.
class Writer {
public:
    explicit Writer(quint16 sId)
        : m_id(sId)
    {
    }
    Writer& u8(quint8 v);
    Writer& flag(bool b) { return u8(b ? 1 : 0); }
    Writer& u16(quint16 v);
    Writer& u32(quint32 v);
    Writer& u64(quint64 v);
    Writer& raw(const QByteArray& b);
    Writer& text(const QString& s) { return textBytes(s.toUtf8()); }
    Writer& textBytes(const QByteArray& b);
    Writer& time(const QDateTime& t);
    QByteArray finish() const;

private:
    quint16 m_id;
    QByteArray m_body;
};

enum Id : quint16 {
    WhoAmI = 0,
    WhoAmIAnswer = 1,
    Success = 2,
    Failure = 3,
    EntryInfo = 4,
    EntryInfoAnswer = 5,
    EntrySetInfo = 6,
    EntryCreate = 7,
    EntryMove = 8,
    EntryDelete = 9,
    Open = 10,
    OpenAnswer = 11,
    Read = 12,
    ReadAnswer = 13,
    Write = 14,
    Seek = 15,
    Close = 16,
    Folder = 17,
    FolderAnswer = 18,
    GetProps = 19,
    GetPropsAnswer = 20,
    SetProp = 21,
    Command = 22,
    Launch = 23,
    LaunchAnswer = 24,
    Disconnect = 25,
    GetProp = 26,
    GetPropAnswer = 27,
    ProcessEnded = 0x8000,
    Event = 0x8002,
    PropertyChanged = 0x8006,
};

} // namespace sim
