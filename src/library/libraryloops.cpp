#include "library/libraryloops.h"

#include "core/logging.h"
#include "core/looplength.h"
#include "library/jdatabasemanager.h"

#include <QSqlQuery>

namespace libraryloops {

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

} // namespace libraryloops
