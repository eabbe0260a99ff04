/*
 * Builds one length-prefixed message and then reads it field by field in little-endian order.
 * write() first fills the fixed buffer with the six-byte header, a 16-bit id and a 32-bit body
 * length. It checks both limits, copies exactly the declared body, and then marks the message
 * valid. The readers move a position through the same buffer. take() is their one bounds check: a
 * short read returns zero and sets the overrun flag, which stays set.
 */
#include "link/zentrelrxmessagestream.h"

#include "link/tarvologger.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {
// Builds the value from single bytes, so host byte order and alignment do not matter.
quint16 le16(const char* p)
{
    return quint16(quint8(p[0]) | quint16(quint8(p[1])) << 8);
}
quint32 le32(const char* p)
{
    return quint32(le16(p)) | quint32(le16(p + 2)) << 16;
}
} // namespace

int ZentrelRxMessageStream::write(const char* pData, int iCount)
{
    int iTaken = 0;
    if (!_headerComplete) {
        // The header may arrive split across calls: for example, 4 bytes now and 2 on the next
        // call, with _received keeping the count.
        const int iWanted = std::min(kHeaderSize - _received, iCount);
        std::memcpy(_buffer.data() + _received, pData, size_t(iWanted));
        _received += iWanted;
        iTaken += iWanted;
        if (_received < kHeaderSize)
            return iTaken;
        const quint16 sId = le16(_buffer.data());
        const quint32 iLength = le32(_buffer.data() + 2);
        bool bBad = false;
        // These limits keep the message inside the buffer: 6 header bytes plus at most 8185 body
        // bytes fill 8191.
        if (sId > kMaxMessageId) {
            TarvoLogger::GetInstance().PrintToLog(QString::asprintf("Invalid message ID - %d\n", int(sId)));
            bBad = true;
        } else if (iLength > kMaxBodyLength) {
            TarvoLogger::GetInstance().PrintToLog(QString::asprintf("invalid size read - %u\n", iLength));
            bBad = true;
        }
        if (bBad) {
            // No resynchronisation search: the next call starts a new header.
            TarvoLogger::GetInstance().PrintToLog(QStringLiteral("Invalid header - dumping message"));
            // The bad header bytes still count as taken, so the caller moves past them.
            Clear();
            return iTaken;
        }
        _headerComplete = true;
        _declaredLength = iLength;
    }
    // Example: nothing held, declared length 10, and 30 bytes offered. Then 6 header bytes are
    // taken, iBody is min(16 - 6, 30 - 6) = 10, and 16 is returned, leaving 14 for the next
    // message.
    const int iTotal = kHeaderSize + int(_declaredLength);
    const int iBody = std::min(iTotal - _received, iCount - iTaken);
    if (iBody > 0) {
        std::memcpy(_buffer.data() + _received, pData + iTaken, size_t(iBody));
        _received += iBody;
        iTaken += iBody;
    }
    if (_received == iTotal)
        _valid = true;
    return iTaken;
}

bool ZentrelRxMessageStream::IsAsynchronous() const
{
    Q_ASSERT_X(_valid, "IsAsynchronous", "_valid");
    // Bit n marks id 0x8000 + n as asynchronous. Offsets 0, 1, 2, 5 and 6 are set, so 0x8003,
    // 0x8004 and every id outside 0x8000..0x8006 count as synchronous.
    const int iOffset = int(messageId()) - 0x8000;
    return iOffset >= 0 && iOffset <= 6 && ((0b1100111 >> iOffset) & 1) != 0;
}

void ZentrelRxMessageStream::Clear()
{
    _readPosition = 0;
    _received = 0;
    _valid = false;
    _headerComplete = false;
    _overrun = false;
    _declaredLength = 0;
}

quint16 ZentrelRxMessageStream::messageId() const
{
    return _received >= 2 ? le16(_buffer.data()) : 0;
}

QByteArray ZentrelRxMessageStream::rawBytes() const
{
    return QByteArray(_buffer.data(), _received);
}

bool ZentrelRxMessageStream::take(int iCount)
{
    // On overrun the position jumps to the end, so every later read also fails and returns zero.
    if (iCount < 0 || iCount > bytesRemaining()) {
        _overrun = true;
        _readPosition = _received;
        return false;
    }
    return true;
}

quint8 ZentrelRxMessageStream::readByte()
{
    if (!take(1))
        return 0;
    return quint8(_buffer[size_t(_readPosition++)]);
}

bool ZentrelRxMessageStream::readBool()
{
    return readByte() != 0;
}

quint16 ZentrelRxMessageStream::readShort()
{
    if (!take(2))
        return 0;
    const quint16 v = le16(_buffer.data() + _readPosition);
    _readPosition += 2;
    return v;
}

quint32 ZentrelRxMessageStream::readInt()
{
    if (!take(4))
        return 0;
    const quint32 v = le32(_buffer.data() + _readPosition);
    _readPosition += 4;
    return v;
}

quint64 ZentrelRxMessageStream::readInt64()
{
    if (!take(8))
        return 0;
    const quint64 lo = le32(_buffer.data() + _readPosition);
    const quint64 hi = le32(_buffer.data() + _readPosition + 4);
    _readPosition += 8;
    return lo | hi << 32;
}

QString ZentrelRxMessageStream::readText()
{
    // The count is read as signed: 0x80000000 or more turns negative and gives an empty string, as
    // a zero count does.
    const auto iCount = qint32(readInt());
    if (_overrun || iCount < 1)
        return QString();
    const char* pData = GetRawData(iCount);
    return pData ? decodeText(pData, iCount) : QString();
}

int ZentrelRxMessageStream::read(char* pDest, int iCount)
{
    // Unlike take(), this path logs, copies what is left, and leaves the overrun flag unset.
    if (iCount > bytesRemaining()) {
        TarvoLogger::GetInstance().PrintToLog(
            QStringLiteral("Attempt to read past end of RX message stream"));
        iCount = bytesRemaining();
    }
    if (iCount <= 0)
        return 0;
    std::memcpy(pDest, _buffer.data() + _readPosition, size_t(iCount));
    _readPosition += iCount;
    return iCount;
}

const char* ZentrelRxMessageStream::GetRawData(int iCount)
{
    if (!take(iCount))
        return nullptr;
    const char* p = _buffer.data() + _readPosition;
    _readPosition += iCount;
    return p;
}

void ZentrelRxMessageStream::setPosition(int iPosition)
{
    _readPosition = std::clamp(iPosition, 0, _received);
}

QString ZentrelRxMessageStream::decodeText(const char* pData, int iCount)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString str = decoder.decode(QByteArrayView(pData, iCount));
    // Stateless decoding reports bad sequences through hasError. Latin-1 then maps each byte to
    // one character and cannot fail.
    if (decoder.hasError())
        return QString::fromLatin1(pData, iCount);
    return str;
}
