/*
 * Keeps dragged rows in a process-wide map under random ids, and packs only the id and the press
 * row into the drag data. A drag adds its payload and encodes the id. The drop decodes the id and
 * resolves it with find, and remove takes the payload out of the map again.
 */
#include "ui/tables/jdragpayload.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QRandomGenerator>

namespace {
QHash<quint64, stDragPayload>& payloads()
{
    static QHash<quint64, stDragPayload> map;
    return map;
}
} // namespace

namespace dragpayload {

QString mimeType()
{
    return QStringLiteral("Application/Velmora/Loopdesk/DragnDropFiles");
}

quint64 add(stDragPayload payload)
{
    // Random ids: nothing outside this process can guess one that resolves.
    quint64 id = 0;
    do {
        id = QRandomGenerator::system()->generate64();
    } while (id == 0 || payloads().contains(id));
    payloads().insert(id, payload);
    return id;
}

const stDragPayload* find(quint64 iId)
{
    const auto it = payloads().constFind(iId);
    // The pointer points into the map, so it holds only until the next add or remove changes the
    // map.
    return it == payloads().cend() ? nullptr : &it.value();
}

void remove(quint64 iId)
{
    payloads().remove(iId);
}

QByteArray encode(quint64 iId, int iPressRow)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << iId << static_cast<qint32>(iPressRow);
    return data;
}

bool decode(const QByteArray& data, quint64& iId, int& iPressRow)
{
    QDataStream stream(data);
    quint64 id = 0;
    qint32 row = -1;
    stream >> id >> row;
    // Data shorter than the twelve bytes of id and row ends the read early and fails here; bytes
    // past them are ignored.
    if (stream.status() != QDataStream::Ok)
        return false;
    iId = id;
    iPressRow = row;
    return true;
}

} // namespace dragpayload
