/*
 * Packs a list's key into the drag data and reads it back. The key is written as a 4-byte
 * big-endian qint32, so key 258 becomes the bytes 00 00 01 02.
 */
#include "ui/resource/jtarvolistmime.h"

#include <QDataStream>
#include <QIODevice>

namespace tarvolistmime {

QByteArray encodeKey(qint32 iKey)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << iKey;
    return data;
}

bool decodeKey(const QByteArray& data, qint32& iKey)
{
    // Any size other than 4 bytes is rejected before reading. On a false result, iKey must not be
    // trusted.
    if (data.size() != static_cast<qsizetype>(sizeof(qint32)))
        return false;
    QDataStream stream(data);
    stream.setByteOrder(QDataStream::BigEndian);
    stream >> iKey;
    return stream.status() == QDataStream::Ok;
}

} // namespace tarvolistmime
