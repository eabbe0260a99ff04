#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QString>

#include <optional>

class JTableView;

// Rows dragged between the tables. The drag data carries only an id; the rows stay in this
// process, so a drop from another process (or a forged one) resolves to nothing and is ignored.
struct stDragPayload {
    QList<QSqlRecord> lstRecords;
    QPointer<JTableView> pSource;
    // The row under the pointer when the drag began.
    int iPressRow = -1;
};

namespace dragpayload {
// The private MIME type of row drags.
QString mimeType();

// Keeps `payload` and returns its id (never 0).
quint64 add(stDragPayload payload);
// The payload of an id, or null when this process holds none under it.
const stDragPayload* find(quint64 iId);
void remove(quint64 iId);

// The drag data: the id (64 bits) and the press row (32-bit signed), in a data stream.
QByteArray encode(quint64 iId, int iPressRow);
// False for data that is not of that shape.
bool decode(const QByteArray& data, quint64& iId, int& iPressRow);
} // namespace dragpayload
