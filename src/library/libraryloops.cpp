/*
 * Reads and writes rows of the SQLite `loops` table through JDatabaseManager for loops that come
 * from or go to a pedal. loopOfRow turns a fetched row into an stLoop, insert stores new library
 * rows in one transaction, and three lookups find library rows by audio file, by origin identifier
 * or by a set of identifiers. identityForPedal gives a row its patch and origin identifiers before
 * it goes to a pedal, and takeOverPedalLoop overwrites an existing row with a pedal's loop. Writes
 * that store or take over library rows are announced through db.announce with the ids touched, and
 * truth values are stored as the text 'true' or 'false'.
 */
#include "library/libraryloops.h"

#include "core/logging.h"
#include "core/looplength.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace libraryloops {

namespace {
// Only the exact texts "true" and "1" count. NULL reads as an empty string and so is false, and so
// are "0", "false" and "TRUE", because the comparison is case-sensitive.
bool isTrue(const QVariant& value)
{
    const QString text = value.toString();
    return text == QLatin1StringView("true") || text == QLatin1StringView("1");
}
} // namespace

// Every field is read by column name, so the column order of a SELECT * does not matter. A column
// the record lacks gives an invalid QVariant, which reads as 0 or as an empty string. The four
// short fields are narrowed from int to qint16.
stLoop loopOfRow(const QSqlRecord& row)
{
    stLoop loop;
    loop.iLoopNumber = row.value(QStringLiteral("Loop #")).toInt();
    loop.strName = row.value(QStringLiteral("Name")).toString();
    loop.strLength = row.value(QStringLiteral("Length")).toString();
    loop.iRating = row.value(QStringLiteral("Rating")).toInt();
    loop.strArtist = row.value(QStringLiteral("Artist")).toString();
    loop.strDescription = row.value(QStringLiteral("Description")).toString();
    loop.strGenre = row.value(QStringLiteral("Genre")).toString();
    loop.strTags = row.value(QStringLiteral("Tags")).toString();
    loop.strStopMode = row.value(QStringLiteral("StopMode")).toString();
    loop.strRhythmType = row.value(QStringLiteral("RhythmType")).toString();
    loop.sBeatsPerMeasure = static_cast<qint16>(row.value(QStringLiteral("bpMeasure")).toInt());
    loop.sBeatsPerMinute = static_cast<qint16>(row.value(QStringLiteral("bpMinute")).toInt());
    loop.sSettingsVersion = static_cast<qint16>(row.value(QStringLiteral("settingsVersion")).toInt());
    loop.sAudioVersion = static_cast<qint16>(row.value(QStringLiteral("audioVersion")).toInt());
    loop.bIsReversed = isTrue(row.value(QStringLiteral("isReversed")));
    loop.bIsLoop = isTrue(row.value(QStringLiteral("isLoop")));
    loop.strPatchGuid = row.value(QStringLiteral("guidpatch")).toString();
    loop.strOriginalGuid = row.value(QStringLiteral("guidoriginal")).toString();
    loop.strTempPath = row.value(QStringLiteral("temppath")).toString();
    loop.strFilePath = row.value(QStringLiteral("filepath")).toString();
    return loop;
}

// An empty list returns true at once, with no transaction and no announcement. fail logs the
// reason, copies it to pError when given and returns false before the commit, so on false the
// transaction is left uncommitted and pIds is not touched.
bool insert(JDatabaseManager& db, const QList<stLoop>& lstLoops, QList<int>* pIds, QString* pError)
{
    J_TRACE();
    if (lstLoops.isEmpty())
        return true;
    const auto fail = [&](const QString& strWhy) {
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(strWhy));
        if (pError != nullptr)
            *pError = strWhy;
        return false;
    };
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return fail(db.lastError().text());
    QSqlQuery query(db.database());
    // Columns not named here stay NULL.
    if (!query.prepare(QStringLiteral(
            "INSERT INTO loops (isvalid, inlibrary, Name, Length, Rating, Description, Artist, Genre, "
            "Tags, StopMode, RhythmType, bpMeasure, bpMinute, isReversed, isLoop, settingsVersion, "
            "audioVersion, guidoriginal, guidpatch, temppath, filepath) "
            "VALUES ('false', 'true', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(query.lastError().text());
    const auto truth = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QList<int> ids;
    for (const stLoop& loop : lstLoops) {
        // The order of these 19 values must match the 19 placeholders of the column list. The
        // length is written from fLength through looplength::toText, numbers as decimal text and
        // booleans as 'true' or 'false'; isvalid and inlibrary are fixed in the statement itself.
        const QVariantList values {loop.strName, looplength::toText(loop.fLength),
            QString::number(loop.iRating), loop.strDescription, loop.strArtist, loop.strGenre, loop.strTags,
            loop.strStopMode, loop.strRhythmType, QString::number(loop.sBeatsPerMeasure),
            QString::number(loop.sBeatsPerMinute), truth(loop.bIsReversed), truth(loop.bIsLoop),
            QString::number(loop.sSettingsVersion), QString::number(loop.sAudioVersion), loop.strOriginalGuid,
            loop.strPatchGuid, loop.strTempPath, loop.strFilePath};
        // The values are bound by position, indexes 0 to 18. The same prepared query is bound
        // again for each loop, which overwrites the previous loop's values.
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec())
            return fail(query.lastError().text());
        // The new row's id is collected, so ids follow the order of lstLoops.
        ids << query.lastInsertId().toInt();
    }
    // The change is announced with all new ids before the commit. If the commit then fails, false
    // is still returned and pIds stays as it was.
    db.announce(stLibraryChange::library(ids));
    if (!transaction.commit())
        return fail(db.lastError().text());
    // The ids are appended with +=, so whatever pIds already held is kept.
    if (pIds != nullptr)
        *pIds += ids;
    return true;
}

// An empty path returns an empty record without querying. Only rows meeting
// looprows::libraryRowCondition count, and when several name the same file the lowest id wins. A
// failed exec also yields an empty record, so callers cannot tell "none" from an error.
QSqlRecord libraryRowOfFile(JDatabaseManager& db, const QString& strPath)
{
    QSqlQuery query(db.database());
    if (strPath.isEmpty()
        || !db.exec(
            JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE ") + looprows::libraryRowCondition()
                    + QStringLiteral(" AND filepath=? ORDER BY id LIMIT 1"),
                {strPath}),
            query)
        || !query.next())
        return {};
    return query.record();
}

// This works like libraryRowOfFile but matches guidoriginal, with the same empty-input and failure
// results.
QSqlRecord libraryRowOfOrigin(JDatabaseManager& db, const QString& strOrigin)
{
    QSqlQuery query(db.database());
    if (strOrigin.isEmpty()
        || !db.exec(
            JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE ") + looprows::libraryRowCondition()
                    + QStringLiteral(" AND guidoriginal=? ORDER BY id LIMIT 1"),
                {strOrigin}),
            query)
        || !query.next())
        return {};
    return query.record();
}

// Example: list slot row 42 has no identifiers and inlibrary 'false', and its file is library row
// 7 with patch P and origin O. rows becomes {7, 42}, identity becomes P/O, and both rows are
// written P/O. If row 7 also lacked them, one new UUID goes into both columns of both rows.
bool identityForPedal(
    JDatabaseManager& db, int iRowId, const QString& strFile, stIdentity& identity, QString* pError)
{
    const auto fail = [&]() {
        if (pError != nullptr)
            *pError = db.lastError().text();
        return false;
    };
    QSqlQuery query(db.database());
    if (!db.exec(
            JSqlStatement(
                QStringLiteral("SELECT guidpatch, guidoriginal, inlibrary FROM loops WHERE id=?"), {iRowId}),
            query))
        return fail();
    if (!query.next()) {
        if (pError != nullptr)
            *pError = QStringLiteral("the loop is no longer in the library");
        return false;
    }
    identity.strPatch = query.value(0).toString();
    identity.strOrigin = query.value(1).toString();
    // A row that already has both identifiers returns here with no writes. A row with only one of
    // them goes on, and that one is replaced.
    if (!identity.strPatch.isEmpty() && !identity.strOrigin.isEmpty())
        return true;
    QList<int> rows {iRowId};
    // Column 2 is inlibrary. A library row skips the file lookup and only ever updates itself.
    if (!isTrue(query.value(2))) {
        // A list slot is a copy of a library loop: that loop is what the pedal will hold.
        const QSqlRecord library = libraryRowOfFile(db, strFile);
        if (!library.isEmpty()) {
            // The library row is put first, so it is updated before the list slot.
            rows.prepend(library.value(QStringLiteral("id")).toInt());
            identity.strPatch = library.value(QStringLiteral("guidpatch")).toString();
            identity.strOrigin = library.value(QStringLiteral("guidoriginal")).toString();
        }
    }
    // If either identifier is still missing, both are replaced by one fresh UUID, even one that
    // was already set.
    if (identity.strPatch.isEmpty() || identity.strOrigin.isEmpty()) {
        // A loop new to every pedal starts its own line: one identifier for both.
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        identity.strPatch = guid;
        identity.strOrigin = guid;
    }
    // identity is filled in before the writes, so on false it may hold values that were not
    // stored.
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return fail();
    for (const int id : std::as_const(rows)) {
        if (!db.exec(JSqlStatement(QStringLiteral("UPDATE loops SET guidpatch=?, guidoriginal=? WHERE id=?"),
                {identity.strPatch, identity.strOrigin, id})))
            return fail();
    }
    // If the commit fails, the result is fail()'s false, with the database's reason.
    return transaction.commit() || fail();
}

// lstGuids is taken by value, so cleaning it leaves the caller's list unchanged. Empty strings are
// dropped so they never match rows that lack an identifier. A list that is empty after cleaning
// runs no query and returns true with lstRows empty.
bool libraryRowsOfIdentities(
    const QSqlDatabase& db, QStringList lstGuids, QList<QSqlRecord>& lstRows, QString* pError)
{
    lstRows.clear();
    lstGuids.removeAll(QString());
    lstGuids.removeDuplicates();
    // A few hundred values per statement stays below every SQLite's limit on bound values.
    constexpr qsizetype kPerStatement = 400;
    QSet<int> seen;
    for (qsizetype from = 0; from < lstGuids.size(); from += kPerStatement) {
        const QStringList part = lstGuids.mid(from, kPerStatement);
        QStringList marks;
        marks.fill(QStringLiteral("?"), part.size());
        const QString list = marks.join(QLatin1Char(','));
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // The multi-argument arg puts the placeholder list at both %1 markers and the library
        // condition at %2.
        bool ok = query.prepare(QStringLiteral("SELECT * FROM loops WHERE %2 AND (guidpatch IN (%1) OR "
                                               "guidoriginal IN (%1)) ORDER BY id")
                                    .arg(list, looprows::libraryRowCondition()));
        if (ok) {
            // The part is bound twice, once for the guidpatch IN list and once for the
            // guidoriginal IN list, in the order of the placeholders.
            for (int twice = 0; twice < 2; ++twice) {
                for (const QString& guid : part)
                    query.addBindValue(guid);
            }
            ok = query.exec();
        }
        // On false, lstRows may already hold rows from earlier parts.
        if (!ok) {
            if (pError != nullptr)
                *pError = query.lastError().text();
            return false;
        }
        while (query.next()) {
            const int id = query.value(QStringLiteral("id")).toInt();
            // A row matched in more than one part is kept only once.
            if (!seen.contains(id)) {
                seen.insert(id);
                lstRows.append(query.record());
            }
        }
    }
    // Each part comes back in id order, but the parts joined together do not, so the whole list is
    // sorted again by id.
    std::sort(lstRows.begin(), lstRows.end(), [](const QSqlRecord& a, const QSqlRecord& b) {
        return a.value(QStringLiteral("id")).toInt() < b.value(QStringLiteral("id")).toInt();
    });
    return true;
}

// No transaction of its own is opened. The row keeps its id, isvalid is reset to 'false' and
// inlibrary set to 'true', and temppath is not touched. Name and length come from the parameters,
// not from loop.strName or loop.strLength.
bool takeOverPedalLoop(JDatabaseManager& db, int iId, const stLoop& loop, const QString& strName,
    const QString& strLength, const QString& strFile, QString* pError)
{
    const auto truth = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QSqlQuery update(db.database());
    update.prepare(QStringLiteral(
        "UPDATE loops SET isvalid='false', inlibrary='true', Name=?, Length=?, Rating=?, Artist=?, "
        "Description=?, Genre=?, Tags=?, StopMode=?, RhythmType=?, bpMeasure=?, bpMinute=?, isReversed=?, "
        "isLoop=?, settingsVersion=?, audioVersion=?, guidoriginal=?, guidpatch=?, guidphrase=?, filepath=? "
        "WHERE id=?"));
    // Twenty values: the 19 SET columns in statement order, then the id for WHERE. Unlike insert,
    // the numbers are bound as their own types and guidphrase is written too.
    for (const QVariant& value :
        QVariantList {strName, strLength, loop.iRating, loop.strArtist, loop.strDescription, loop.strGenre,
            loop.strTags, loop.strStopMode, loop.strRhythmType, loop.sBeatsPerMeasure, loop.sBeatsPerMinute,
            truth(loop.bIsReversed), truth(loop.bIsLoop), loop.sSettingsVersion, loop.sAudioVersion,
            loop.strOriginalGuid, loop.strPatchGuid, loop.strPhraseGuid, strFile, iId})
        update.addBindValue(value);
    // An UPDATE whose id matches no row still succeeds, and is then announced like any other.
    if (update.exec()) {
        db.announce(stLibraryChange::library({iId}));
        return true;
    }
    J_LOG_WARNING("Sql Error: %s", qUtf8Printable(update.lastError().text()));
    if (pError != nullptr)
        *pError = update.lastError().text();
    return false;
}

} // namespace libraryloops
