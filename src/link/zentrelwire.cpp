/*
 * Encodes and decodes the six-byte time field: a 16-bit year, then month counted from 0, day, hour
 * and minute as single bytes, in local time. An invalid date or time is written as zeros; the zero
 * day reads back as an invalid QDateTime.
 */
#include "link/zentrelwire.h"

#include "link/zentrelrxmessagestream.h"

void ZentrelWireWriter::time(const QDateTime& dt)
{
    const QDateTime local = dt.isValid() ? dt.toLocalTime() : QDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    u16(quint16(d.isValid() ? d.year() : 0));
    u8(quint8(d.isValid() ? d.month() - 1 : 0));
    u8(quint8(d.isValid() ? d.day() : 0));
    u8(quint8(t.isValid() ? t.hour() : 0));
    u8(quint8(t.isValid() ? t.minute() : 0));
}

QDateTime zentrelwire::readTime(ZentrelRxMessageStream& stream)
{
    const auto iYear = qint16(stream.readShort());
    const auto iMonth = qint8(stream.readByte());
    const auto iDay = qint8(stream.readByte());
    const auto iHour = qint8(stream.readByte());
    const auto iMinute = qint8(stream.readByte());
    const QDate date(iYear, iMonth + 1, iDay);
    const QTime time(iHour, iMinute);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}
