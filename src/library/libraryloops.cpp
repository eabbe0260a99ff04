#include "library/libraryloops.h"

#include "core/logging.h"
#include "core/looplength.h"
#include "library/jdatabasemanager.h"

#include <QSqlQuery>
#include <QUuid>

namespace libraryloops {

namespace {
bool isTrue(const QVariant& value)
{
    const QString text = value.toString();
    return text == QLatin1StringView("true") || text == QLatin1StringView("1");
}
} // namespace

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
        const QVariantList values {loop.strName, looplength::toText(loop.fLength),
            QString::number(loop.iRating), loop.strDescription, loop.strArtist, loop.strGenre, loop.strTags,
            loop.strStopMode, loop.strRhythmType, QString::number(loop.sBeatsPerMeasure),
            QString::number(loop.sBeatsPerMinute), truth(loop.bIsReversed), truth(loop.bIsLoop),
            QString::number(loop.sSettingsVersion), QString::number(loop.sAudioVersion), loop.strOriginalGuid,
            loop.strPatchGuid, loop.strTempPath, loop.strFilePath};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec())
            return fail(query.lastError().text());
        ids << query.lastInsertId().toInt();
    }
    if (!transaction.commit())
        return fail(db.lastError().text());
    if (pIds != nullptr)
        *pIds += ids;
    return true;
}

QSqlRecord libraryRowOfFile(JDatabaseManager& db, const QString& strPath)
{
    QSqlQuery query(db.database());
    if (strPath.isEmpty()
        || !db.exec(JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE inlibrary='true' AND filepath=? "
                                                 "ORDER BY id LIMIT 1"),
                        {strPath}),
            query)
        || !query.next())
        return {};
    return query.record();
}

QSqlRecord libraryRowOfOrigin(JDatabaseManager& db, const QString& strOrigin)
{
    QSqlQuery query(db.database());
    if (strOrigin.isEmpty()
        || !db.exec(
            JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE inlibrary='true' AND guidoriginal=? "
                                         "ORDER BY id LIMIT 1"),
                {strOrigin}),
            query)
        || !query.next())
        return {};
    return query.record();
}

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
    if (!identity.strPatch.isEmpty() && !identity.strOrigin.isEmpty())
        return true;
    QList<int> rows {iRowId};
    if (!isTrue(query.value(2))) {
        // A list slot is a copy of a library loop: that loop is what the pedal will hold.
        const QSqlRecord library = libraryRowOfFile(db, strFile);
        if (!library.isEmpty()) {
            rows.prepend(library.value(QStringLiteral("id")).toInt());
            identity.strPatch = library.value(QStringLiteral("guidpatch")).toString();
            identity.strOrigin = library.value(QStringLiteral("guidoriginal")).toString();
        }
    }
    if (identity.strPatch.isEmpty() || identity.strOrigin.isEmpty()) {
        // A loop new to every pedal starts its own line: one identifier for both.
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        identity.strPatch = guid;
        identity.strOrigin = guid;
    }
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return fail();
    for (const int id : std::as_const(rows)) {
        if (!db.exec(JSqlStatement(QStringLiteral("UPDATE loops SET guidpatch=?, guidoriginal=? WHERE id=?"),
                {identity.strPatch, identity.strOrigin, id})))
            return fail();
    }
    return transaction.commit() || fail();
}

} // namespace libraryloops
