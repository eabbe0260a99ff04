/*
 * Implements the pedal's wire codec. Reader takes little-endian integers, u32-counted UTF-8 text,
 * u8-counted lists of u16 path parts and minute-resolution local times from one request payload.
 * Writer appends the same shapes to a body and frames it with an identifier and a length. Wider
 * integers are built from narrower ones, low half first, so every byte passes through u8. Reader
 * latches a failure flag on the first short read, and every later read then returns zero or empty.
 * Callers can therefore decode a whole request and check bad() once at the end.
 */
#include "simcodec.h"

namespace sim {

bool Reader::need(qint64 n)
{
    // Comparing n with the bytes left, rather than pos + n with the size, keeps a huge n from
    // overflowing; once bad, every later call fails as well.
    if (m_bad || n < 0 || n > m_data.size() - m_pos) {
        m_bad = true;
        return false;
    }
    return true;
}

quint8 Reader::u8()
{
    return need(1) ? quint8(m_data[m_pos++]) : 0;
}

quint16 Reader::u16()
{
    // The low byte is read in its own statement so that it is consumed first; two u8 calls in one
    // expression would have no defined order.
    const quint16 lo = u8();
    return quint16(lo | quint16(u8()) << 8);
}

quint32 Reader::u32()
{
    const quint32 lo = u16();
    return lo | quint32(u16()) << 16;
}

quint64 Reader::u64()
{
    const quint64 lo = u32();
    return lo | quint64(u32()) << 32;
}

QByteArray Reader::bytes(qint64 n)
{
    if (!need(n))
        return {};
    const QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

QString Reader::text()
{
    const auto n = qint32(u32());
    if (n < 1)
        return {};
    return QString::fromUtf8(bytes(n));
}

QList<quint16> Reader::path()
{
    QList<quint16> out;
    const quint8 n = u8();
    for (int i = 0; i < n && !m_bad; ++i)
        out.append(u16());
    return out;
}

QDateTime Reader::time()
{
    const auto y = qint16(u16());
    const auto mo = qint8(u8());
    const auto d = qint8(u8());
    const auto h = qint8(u8());
    const auto mi = qint8(u8());
    // The month travels zero-based, so a wire 0 is January; seconds are not carried and come back
    // as zero.
    return QDateTime(QDate(y, mo + 1, d), QTime(h, mi), Qt::LocalTime);
}

Writer& Writer::u8(quint8 v)
{
    m_body.append(char(v));
    return *this;
}

Writer& Writer::u16(quint16 v)
{
    return u8(quint8(v)).u8(quint8(v >> 8));
}

Writer& Writer::u32(quint32 v)
{
    return u16(quint16(v)).u16(quint16(v >> 16));
}

Writer& Writer::u64(quint64 v)
{
    return u32(quint32(v)).u32(quint32(v >> 32));
}

Writer& Writer::raw(const QByteArray& b)
{
    m_body.append(b);
    return *this;
}

Writer& Writer::textBytes(const QByteArray& b)
{
    u32(quint32(b.size()));
    return raw(b);
}

Writer& Writer::time(const QDateTime& t)
{
    const QDateTime l = t.toLocalTime();
    return u16(quint16(l.date().year()))
        .u8(quint8(l.date().month() - 1))
        .u8(quint8(l.date().day()))
        .u8(quint8(l.time().hour()))
        .u8(quint8(l.time().minute()));
}

QByteArray Writer::finish() const
{
    QByteArray out;
    // Header is a two-byte identifier and then a four-byte body length, both little-endian:
    // identifier 13 with a 5-byte body gives 0D 00 05 00 00 00 and then the body.
    out.append(char(m_id & 0xFF)).append(char(m_id >> 8));
    const auto n = quint32(m_body.size());
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    return out + m_body;
}

} // namespace sim
