/*
 * Fills the loops table through one prepared 22-column INSERT, for three kinds of owner: library
 * rows, the slots of a list, and the slots of a device memory. Each function seeds its own
 * QRandomGenerator with a fixed value, so the same arguments give the same rows on every run. All
 * three use the global dbm's database, which must already be open. seedLibrary also creates small
 * placeholder files and runs inside a transaction. The other two execute row by row and stop at
 * the first failed statement, keeping the rows already inserted.
 */
#include "libraryseed.h"

#include "library/jdatabasemanager.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

namespace {
// 24 words; each name joins two of them and adds a number.
const QStringList kWords {"Groove", "Shuffle", "Ambient", "Drone", "Clave", "Backbeat", "Motown", "Swing",
    "Reggae", "Samba", "Pulse", "Riff", "Chord", "Bass", "Lead", "Echo", "Vamp", "Intro", "Bridge", "Outro",
    "Funk", "Blues", "Waltz", "March"};
const QStringList kGenres {"Rock", "Blues", "Jazz", "Funk", "Pop", "Latin", "Metal", "Techno"};
const QStringList kArtists {"Mara Lind", "The Quiet Room", "J. Okafor", "Sun Trio", "Pell & Co"};

// Draws from the generator twice per call, so any added or removed draw shifts every later value.
// Example: i = 150 gives a suffix of " 53" (150 % 97).
QString randomName(QRandomGenerator& rng, int i)
{
    return kWords[rng.bounded(kWords.size())] + QLatin1Char(' ') + kWords[rng.bounded(kWords.size())]
        + QStringLiteral(" %1").arg(i % 97);
}

// Builds "MM:SS.mmm" with minutes 0–2, seconds 0–59 and milliseconds 0–999, zero-padded. Example:
// draws of 1, 7 and 45 give "01:07.045".
QString lengthText(QRandomGenerator& rng)
{
    return QStringLiteral("%1:%2.%3")
        .arg(rng.bounded(3), 2, 10, QLatin1Char('0'))
        .arg(rng.bounded(60), 2, 10, QLatin1Char('0'))
        .arg(rng.bounded(1000), 3, 10, QLatin1Char('0'));
}

// The values are bound by position, so every list below must keep exactly this column order and 22
// entries. "Loop #" is quoted because of its space and '#'.
const QString kInsert
    = QStringLiteral("INSERT INTO loops (tarvolistid, isvalid, deviceid, devicename, storagepath, inlibrary, "
                     "\"Loop #\", Name, "
                     "Length, Rating, Description, Artist, Genre, Tags, StopMode, RhythmType, bpMeasure, "
                     "bpMinute, isReversed, "
                     "isLoop, guidpatch, filepath) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
} // namespace

bool seedLibrary(int iCount, const QString& strFolder, int iFiles, int iMissingEvery)
{
    // The files hold only the four bytes "RIFF"; they exist on disk so that paths can resolve. A
    // file that fails to open is skipped.
    QDir().mkpath(strFolder);
    for (int f = 0; f < iFiles; ++f) {
        QFile file(QStringLiteral("%1/take%2.wav").arg(strFolder).arg(f));
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
    }
    QRandomGenerator rng(42);
    QSqlDatabase db = dbm->database();
    // A single commit for all rows. On the first failure, rollback discards every row inserted so
    // far.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(kInsert);
    for (int i = 0; i < iCount; ++i) {
        // With iMissingEvery = 50, rows 49, 99, 149, … are marked missing. Checking for 0 first
        // avoids a modulo by zero and turns the feature off.
        const bool bMissing = iMissingEvery > 0 && i % iMissingEvery == iMissingEvery - 1;
        // Missing rows name gone<i>.wav, which is never created. The rest cycle through the real
        // files: with 200 files, row 205 uses take5.wav.
        const QString path = bMissing ? QStringLiteral("%1/gone%2.wav").arg(strFolder).arg(i)
                                      : QStringLiteral("%1/take%2.wav").arg(strFolder).arg(i % iFiles);
        // Library rows have no list id, no device and no slot number. inlibrary is the text
        // "true", the rating is 0–5 and the tempo 80–159. The guid ends in i padded to 12 digits,
        // so it is unique per row.
        const QVariantList values {QVariant(), QStringLiteral("false"), QVariant(), QVariant(), QVariant(),
            QStringLiteral("true"), QVariant(), randomName(rng, i), lengthText(rng), rng.bounded(6),
            QStringLiteral("Recorded at home"), kArtists[rng.bounded(kArtists.size())],
            kGenres[rng.bounded(kGenres.size())], QStringLiteral("practice"), QStringLiteral("Fade"),
            QStringLiteral("Off"), 4, 80 + rng.bounded(80), QStringLiteral("false"), QStringLiteral("true"),
            QStringLiteral("5f0c1a2e-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')), path};
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values[v]);
        if (!query.exec()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

bool seedList(int iListId, int iSlots, const QString& strFolder)
{
    // The seed depends on the list id, so different lists get different contents.
    QRandomGenerator rng(7 + iListId);
    QSqlQuery query(dbm->database());
    query.prepare(kInsert);
    for (int slot = 1; slot <= iSlots; ++slot) {
        // Slots 3, 6, 9, … stay empty: isvalid is "false", and name, length, genre and path are
        // null with a rating of 0.
        const bool bFilled = slot % 3 != 0;
        // The path reuses take0–take4.wav in strFolder, which exist only if seedLibrary created at
        // least five files there.
        const QVariantList values {iListId, bFilled ? "true" : "false", QVariant(), QVariant(), QVariant(),
            QStringLiteral("false"), slot, bFilled ? QVariant(randomName(rng, slot)) : QVariant(),
            bFilled ? QVariant(lengthText(rng)) : QVariant(), bFilled ? rng.bounded(6) : 0, QVariant(),
            QVariant(), bFilled ? QVariant(kGenres[rng.bounded(kGenres.size())]) : QVariant(), QVariant(),
            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            bFilled ? QVariant(QStringLiteral("%1/take%2.wav").arg(strFolder).arg(slot % 5)) : QVariant()};
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values[v]);
        if (!query.exec())
            return false;
    }
    return true;
}

bool seedDevice(const QString& strDeviceId, const QString& strName, bool bInternal, int iSlots)
{
    // Different seeds give the internal and external memories different contents.
    QRandomGenerator rng(bInternal ? 11 : 13);
    QSqlQuery query(dbm->database());
    query.prepare(kInsert);
    for (int slot = 1; slot <= iSlots; ++slot) {
        // Slots 4, 8, 12, … stay empty.
        const bool bFilled = slot % 4 != 0;
        // Device rows carry the device id and name, and "internal" or "external" as storagepath.
        // Their path is a pedal-side path, not a local file.
        const QVariantList values {QVariant(), bFilled ? "true" : "false", strDeviceId, strName,
            bInternal ? "internal" : "external", QStringLiteral("false"), slot,
            bFilled ? QVariant(randomName(rng, slot)) : QVariant(),
            bFilled ? QVariant(lengthText(rng)) : QVariant(), bFilled ? rng.bounded(6) : 0, QVariant(),
            QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant(),
            bFilled ? QVariant(QStringLiteral("/WAVE/%1/take.wav").arg(slot)) : QVariant()};
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values[v]);
        if (!query.exec())
            return false;
    }
    return true;
}
