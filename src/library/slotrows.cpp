/*
 * Turns the slots of a pedal memory or a list into rows of the `loops` table and writes them back.
 * rowValues builds one row image in Column order. writeSlots deletes the owner's rows and inserts
 * one row per slot, all in one transaction. storeSlot binds the same image into an UPDATE of one
 * existing row, and addEmptyRows and storeLength make smaller changes. Every row is found by its
 * owner (device id plus storage, or list key) and its slot number, so the Column enum, the INSERT
 * placeholders and storeSlot's name table must keep the same order.
 */
#include "library/slotrows.h"

#include "core/logging.h"
#include "core/looplength.h"
#include "library/jdatabasemanager.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace slotrows {
namespace {
// Column positions after `id`, in table order.
enum Column {
    // Each value is a zero-based index into rowValues' list and the bind position in the INSERT;
    // kColumnCount, 29, is the number of placeholders and of names in storeSlot's table.
    kTarvoListId,
    kIsValid,
    kDeviceId,
    kDeviceName,
    kStoragePath,
    kInLibrary,
    kLoopNumber,
    kName,
    kLength,
    kRating,
    kDescription,
    kArtist,
    kGenre,
    kTags,
    kStopMode,
    kRhythmType,
    kBpMeasure,
    kBpMinute,
    kIsReversed,
    kIsLoop,
    kSettingsVersion,
    kAudioVersion,
    kGuidOriginal,
    kGuidPatch,
    kGuidPhrase,
    kFileChecksum,
    kPropChecksum,
    kTempPath,
    kFilePath,
    kColumnCount
};

// Flags are stored as the text 'true' or 'false', the same literals addEmptyRows writes.
QString truth(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString insertText()
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), kColumnCount);
    // The leading NULL fills `id`; the 29 marks that follow take rowValues' values by position.
    return QStringLiteral("INSERT INTO loops VALUES(NULL,") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

JSqlStatement deleteOwnerStatement(const stOwner& owner)
{
    // A device owner is keyed by device id and storage, so a pedal's internal and external
    // memories are replaced separately; a list is keyed by its id alone.
    if (owner.isDevice())
        return JSqlStatement(QStringLiteral("DELETE FROM loops WHERE \"deviceid\"=? AND \"storagepath\"=?"),
            {owner.strDeviceId, owner.strStorage});
    return JSqlStatement(QStringLiteral("DELETE FROM loops WHERE \"tarvolistid\"=?"), {owner.iTarvoListId});
}
} // namespace

stOwner stOwner::device(const QString& strId, const QString& strName, bool bInternal)
{
    stOwner owner;
    owner.strDeviceId = strId;
    owner.strDeviceName = strName;
    owner.strStorage = bInternal ? QStringLiteral("internal") : QStringLiteral("external");
    return owner;
}

stOwner stOwner::list(int iKey)
{
    stOwner owner;
    owner.iTarvoListId = iKey;
    return owner;
}

QString lengthText(float fSeconds)
{
    // NaN, infinities and lengths of 3600 s or more give an empty string; e.g. 3599.5 is
    // formatted, 3600.0 is not.
    if (!std::isfinite(fSeconds) || fSeconds >= 3600.0F)
        return QString();
    return looplength::toText(fSeconds);
}

QVariantList rowValues(const stOwner& owner, int iSlot, const stLoop* pLoop)
{
    // Starts with 29 null QVariants: every column not set below, such as both checksums and the
    // other owner kind's key columns, is bound as NULL.
    QVariantList values(kColumnCount);
    if (owner.isDevice()) {
        values[kDeviceId] = owner.strDeviceId;
        values[kDeviceName] = owner.strDeviceName;
        values[kStoragePath] = owner.strStorage;
    } else {
        values[kTarvoListId] = owner.iTarvoListId;
    }
    values[kInLibrary] = truth(false);
    // The slot passed in, not loop.iLoopNumber; writeSlots places each loop by that number, so
    // there the two agree.
    values[kLoopNumber] = iSlot;
    values[kIsValid] = truth(pLoop != nullptr);
    // An empty slot keeps only its owner, slot number, 'false' flags and a rating of '0', the same
    // shape addEmptyRows inserts.
    if (pLoop == nullptr) {
        values[kRating] = QStringLiteral("0");
        return values;
    }
    const stLoop& loop = *pLoop;
    values[kName] = loop.strName;
    const QString length = lengthText(loop.fLength);
    values[kLength] = length;
    values[kRating] = QString::number(loop.iRating);
    // An empty genre is stored as 'unspecified', never as an empty string.
    values[kGenre] = loop.strGenre.isEmpty() ? QStringLiteral("unspecified") : loop.strGenre;
    values[kStopMode] = loop.strStopMode;
    values[kRhythmType] = loop.strRhythmType;
    values[kBpMeasure] = QString::number(loop.sBeatsPerMeasure);
    values[kBpMinute] = QString::number(loop.sBeatsPerMinute);
    values[kIsReversed] = truth(loop.bIsReversed);
    values[kIsLoop] = truth(loop.bIsLoop);
    values[kSettingsVersion] = QString::number(loop.sSettingsVersion);
    values[kAudioVersion] = QString::number(loop.sAudioVersion);
    values[kGuidOriginal] = loop.strOriginalGuid;
    values[kGuidPatch] = loop.strPatchGuid;
    values[kGuidPhrase] = loop.strPhraseGuid;
    values[kFilePath] = loop.strFilePath;
    // A list slot carries the loop's notes as its library row does (a list made by a
    // synchronization shows what the musician wrote).
    values[kArtist] = loop.strArtist;
    values[kDescription] = loop.strDescription;
    values[kTags] = loop.strTags;
    if (owner.isDevice()) {
        // A slot the pedal has but that could not all be read says so where the user looks.
        if (!loop.strUnreadable.isEmpty())
            values[kDescription] = loop.strDescription.isEmpty()
                ? loop.strUnreadable
                : loop.strUnreadable + QStringLiteral(": ") + loop.strDescription;
        values[kTempPath] = loop.strTempPath;
    }
    return values;
}

bool writeSlots(JDatabaseManager& db, const stOwner& owner, int iSlots, const QList<stLoop>& lstLoops,
    const KeepGoing& keepGoing)
{
    J_TRACE();
    // Slot number -> loop; a later loop with the same number replaces the earlier one.
    QMap<int, const stLoop*> bySlot;
    for (const stLoop& loop : lstLoops) {
        // E.g. iSlots 3 with loops numbered 2 and 5: loop 5 is only logged, slot 2 is filled, and
        // slots 1 and 3 become empty rows.
        if (loop.iLoopNumber >= 1 && loop.iLoopNumber <= iSlots)
            bySlot.insert(loop.iLoopNumber, &loop);
        else
            J_LOG_DEBUG("Slot %d is outside 1..%d: not stored", loop.iLoopNumber, iSlots);
    }

    // The delete and every insert share this transaction; each failure or stop below returns
    // before commit().
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return false;
    if (!db.exec(deleteOwnerStatement(owner)))
        return false;
    // Prepared once and rebound for every slot; positional binding relies on rowValues' order
    // matching the placeholders.
    QSqlQuery insert(db.database());
    if (!insert.prepare(insertText())) {
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(insert.lastError().text()));
        return false;
    }
    int stored = 0;
    for (int slot = 1; slot <= iSlots; ++slot) {
        // keepGoing sees the filled slots written so far: in the example above it is asked with 0,
        // 0, then 1.
        if (keepGoing && !keepGoing(stored))
            return false;
        const stLoop* loop = bySlot.value(slot, nullptr);
        const QVariantList values = rowValues(owner, slot, loop);
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec()) {
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(insert.lastError().text()));
            return false;
        }
        if (loop != nullptr)
            ++stored;
    }
    return transaction.commit();
}

bool addEmptyRows(JDatabaseManager& db, const stOwner& owner, int iCount)
{
    if (iCount < 1)
        return true;
    QStringList rows;
    QVariantList values;
    // Each tuple binds five values (list id, device id, device name, storage, slot), with NULL for
    // the owner kind not in use; iCount 3 gives three tuples and 15 values.
    const QVariant listId = owner.isDevice() ? sqlNull() : QVariant(owner.iTarvoListId);
    for (int slot = 1; slot <= iCount; ++slot) {
        rows << QStringLiteral("(?,'false',?,?,?,'false',?,'0')");
        values << listId << (owner.isDevice() ? QVariant(owner.strDeviceId) : sqlNull())
               << (owner.isDevice() ? QVariant(owner.strDeviceName) : sqlNull())
               << (owner.isDevice() ? QVariant(owner.strStorage) : sqlNull()) << slot;
    }
    if (db.exec(JSqlStatement(QStringLiteral("INSERT INTO loops (tarvolistid, isvalid, deviceid, devicename, "
                                             "storagepath, inlibrary, \"Loop #\", Rating) VALUES ")
                + rows.join(QLatin1Char(',')),
            values)))
        return true;
    J_LOG_WARNING("sql error: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

namespace {
// The owner's rows of one slot.
QString whereSlot(const stOwner& owner, QVariantList& values, int iSlot)
{
    // Appends the key values after what `values` already holds, so they bind to the WHERE
    // placeholders that follow the SET ones.
    if (owner.isDevice()) {
        values << owner.strDeviceId << owner.strStorage << iSlot;
        return QStringLiteral(" WHERE deviceid=? AND storagepath=? AND \"Loop #\"=?");
    }
    values << owner.iTarvoListId << iSlot;
    return QStringLiteral(" WHERE tarvolistid=? AND \"Loop #\"=?");
}
} // namespace

bool storeSlot(JDatabaseManager& db, const stOwner& owner, int iSlot, const stLoop* pLoop)
{
    static const char* const kColumns[kColumnCount] = {"tarvolistid", "isvalid", "deviceid", "devicename",
        "storagepath", "inlibrary", "\"Loop #\"", "Name", "Length", "Rating", "Description", "Artist",
        "Genre", "Tags", "StopMode", "RhythmType", "bpMeasure", "bpMinute", "isReversed", "isLoop",
        "settingsVersion", "audioVersion", "guidoriginal", "guidpatch", "guidphrase", "filechecksum",
        "propchecksum", "temppath", "filepath"};
    QStringList sets;
    for (const char* column : kColumns)
        sets << QString::fromLatin1(column) + QStringLiteral("=?");
    // 29 SET values, then the key values: 32 in all for a device owner, 31 for a list.
    QVariantList values = rowValues(owner, iSlot, pLoop);
    const QString where = whereSlot(owner, values, iSlot);
    if (db.exec(
            JSqlStatement(QStringLiteral("UPDATE loops SET ") + sets.join(QLatin1Char(',')) + where, values)))
        return true;
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

bool storeLength(JDatabaseManager& db, const stOwner& owner, int iSlot, float fSeconds)
{
    QVariantList values {lengthText(fSeconds)};
    const QString where = whereSlot(owner, values, iSlot);
    if (db.exec(JSqlStatement(QStringLiteral("UPDATE loops SET Length=?") + where, values)))
        return true;
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

bool deleteDeviceRows(JDatabaseManager& db, const QString& strDeviceId)
{
    // Matches the device id alone, so the rows of both storages of the pedal are deleted.
    if (db.exec(JSqlStatement(QStringLiteral("DELETE FROM loops WHERE deviceid=?"), {strDeviceId})))
        return true;
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

} // namespace slotrows
