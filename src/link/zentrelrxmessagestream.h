#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

// One received message, assembled from the bytes as they arrive and then read field by field.
// Readers never go beyond the received bytes: a read past the end yields zeros and marks the
// message as overrun, which the decoders treat as malformed.
class ZentrelRxMessageStream {
public:
    static constexpr int kHeaderSize = 6;
    static constexpr quint32 kMaxBodyLength = 8185;
    static constexpr int kBufferSize = kHeaderSize + int(kMaxBodyLength); // 8191
    static constexpr quint16 kMaxMessageId = 0x8006;

    // Takes bytes of this message from `pData` and returns how many it took; bytes beyond the
    // end of the message are left for the next one.
    int write(const char* pData, int iCount);

    bool IsValid() const { return _valid; }
    // Only meaningful for a valid message.
    bool IsAsynchronous() const;
    void Clear();
    int getSpaceRemaining() const { return kBufferSize - _received; }

    quint16 messageId() const;
    quint32 declaredLength() const { return _declaredLength; }
    // The whole message as received (header included).
    QByteArray rawBytes() const;

    // Typed little-endian readers advancing the read position.
    quint8 readByte();
    bool readBool();
    quint16 readShort();
    quint32 readInt();
    quint64 readInt64();
    // A text field: int32 byte count, then the bytes; UTF-8 where valid, Latin-1 otherwise.
    QString readText();
    // Copies at most the remaining bytes; returns the count copied.
    int read(char* pDest, int iCount);
    // A pointer to the next `iCount` bytes in place, or nullptr (and overrun) if fewer remain.
    const char* GetRawData(int iCount);

    int position() const { return _readPosition; }
    void setPosition(int iPosition);
    int bytesRemaining() const { return _received - _readPosition; }
    // True once any read wanted more than the received bytes.
    bool overrun() const { return _overrun; }
    // Lets a decoder flag a body that cannot be what it claims.
    void markOverrun() { _overrun = true; }

    // Decodes received text: UTF-8 where the bytes are valid UTF-8, Latin-1 otherwise.
    static QString decodeText(const char* pData, int iCount);

private:
    bool take(int iCount);

    std::array<char, kBufferSize> _buffer {};
    int _readPosition = 0;
    int _received = 0;
    bool _valid = false;
    bool _headerComplete = false;
    bool _overrun = false;
    quint32 _declaredLength = 0;
};
