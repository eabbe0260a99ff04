/*
 * Turns a loops-table row into the stLoop and stDeviceData that other panes read, looking each
 * value up by field name. fillDetails resets the details first, then adds the row's pedal when it
 * has one, and the row's loop.
 */
#include "ui/tables/jloopdetails.h"

#include "core/looplength.h"

namespace {
bool truthOf(const QVariant& value)
{
    // Any case of "true" counts, so "TRUE" gives true; every other text, and a null value, gives
    // false.
    return value.toString().compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
}

QString text(const QSqlRecord& record, const char* pName)
{
    return record.value(QString::fromLatin1(pName)).toString();
}

qint16 shortOf(const QSqlRecord& record, const char* pName)
{
    // The integer is cut to 16 bits; a missing field reads as 0.
    return static_cast<qint16>(record.value(QString::fromLatin1(pName)).toInt());
}
} // namespace

namespace loopdetails {

stLoop loopFromRecord(const QSqlRecord& record)
{
    stLoop loop;
    loop.strFilePath = text(record, "filepath");
    loop.iLibraryId = record.value(QStringLiteral("id")).toInt();
    // Unlike the flags read with truthOf, this one matches only the exact lower-case text.
    loop.bInLibrary = text(record, "inlibrary") == QLatin1StringView("true");
    loop.iLoopNumber = record.value(QStringLiteral("Loop #")).toInt();
    loop.strStopMode = text(record, "StopMode");
    loop.strRhythmType = text(record, "RhythmType");
    loop.sBeatsPerMeasure = shortOf(record, "bpMeasure");
    loop.sBeatsPerMinute = shortOf(record, "bpMinute");
    loop.bIsReversed = truthOf(record.value(QStringLiteral("isReversed")));
    loop.bIsLoop = truthOf(record.value(QStringLiteral("isLoop")));
    loop.sSettingsVersion = shortOf(record, "settingsVersion");
    loop.sAudioVersion = shortOf(record, "audioVersion");
    loop.strOriginalGuid = text(record, "guidoriginal");
    loop.strPatchGuid = text(record, "guidpatch");
    loop.strPhraseGuid = text(record, "guidphrase");
    loop.strName = text(record, "Name");
    loop.iRating = record.value(QStringLiteral("Rating")).toInt();
    loop.strDescription = text(record, "Description");
    loop.strArtist = text(record, "Artist");
    loop.strGenre = text(record, "Genre");
    loop.strTags = text(record, "Tags");
    loop.strTempPath = text(record, "temppath");
    loop.strLength = text(record, "Length");
    // Milliseconds; a length that is not "mm:ss.zzz" counts as none.
    loop.fLength = static_cast<float>(looplength::millisecondsFromText(loop.strLength));
    return loop;
}

bool isDeviceRecord(const QSqlRecord& record)
{
    const QVariant id = record.value(QStringLiteral("deviceid"));
    // A null value and an empty text both mean a row that is not a pedal's.
    return !id.isNull() && !id.toString().isEmpty();
}

void resetDetails(stDeviceData& details)
{
    details = stDeviceData();
}

void fillDetails(const QSqlRecord& record, stDeviceData& details)
{
    // Resetting first means a row that is not a pedal's leaves the device id empty and bInternal
    // at its default, not the values of an earlier row.
    resetDetails(details);
    details.strDeviceName = text(record, "devicename");
    if (isDeviceRecord(record)) {
        details.strDeviceId = text(record, "deviceid");
        // Only a storage path reading "internal", in any case, marks the internal memory; any
        // other text counts as not internal.
        details.bInternal
            = text(record, "storagepath").compare(QLatin1StringView("internal"), Qt::CaseInsensitive) == 0;
    }
    details.listLoops.append(loopFromRecord(record));
}

} // namespace loopdetails
