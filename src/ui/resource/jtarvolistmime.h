#pragma once

#include <QByteArray>
#include <QString>

// The drag data of a list entry: its key in `tarvolists` as one big-endian 32-bit integer.
// Memory nodes accept it to copy the list onto the pedal.
namespace tarvolistmime {

inline const QString kFormat = QStringLiteral("Application/Velmora/Loopdesk/DragnDropTarvoList");

QByteArray encodeKey(qint32 iKey);
// False when the data is not exactly one key.
bool decodeKey(const QByteArray& data, qint32& iKey);

} // namespace tarvolistmime
