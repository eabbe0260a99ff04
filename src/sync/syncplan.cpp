/*
 * Builds the sync plan without writing anything. LibraryIndex::read loads only the library rows
 * whose patch or origin identifier appears among the pedal's loops, and indexes them by each
 * identifier; for a shared identifier the lowest id wins. plan then matches each pedal loop, patch
 * identifier before origin identifier, and sets its reason and starting proposal. changesBetween
 * says what differs, and pedalIsNewer uses the pedal's version counters to pick which side's copy
 * is newer. read must run before plan: an index that was never read matches nothing, so every loop
 * comes out as new.
 */
#include "sync/syncplan.h"

#include "core/looplength.h"
#include "library/libraryloops.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace syncplan {
namespace {
// Lengths are stored to the millisecond and measured from the file: anything within this is the
// same audio.
constexpr qint64 kSameLengthMs = 10;

// The texts of this file, in the "syncplan" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(syncplan)
};

// Stored as "true"/"false" by most writers and as 1/0 by the driver's own updates.
bool truthOf(const QVariant& value)
{
    // The comparison is exact and case-sensitive, so "TRUE", "yes" or an empty value all read as
    // false.
    const QString text = value.toString();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// Returns a bit mask of E_CHANGE values, so one loop can differ in several ways at once.
int changesBetween(const stLoop& pedal, const stLoop& library)
{
    int changes = E_CHANGE_NONE;
    // Both lengths are rounded to whole milliseconds first. For example, 2.0004 s on the pedal
    // gives 2000 ms and 2.012 s in the library gives 2012 ms; the 12 ms gap is over kSameLengthMs,
    // so the audio counts as changed.
    const qint64 pedalMs = std::llround(static_cast<double>(pedal.fLength) * 1000.0);
    const qint64 libraryMs = std::llround(static_cast<double>(library.fLength) * 1000.0);
    // A differing audio version marks the audio as changed even when the two lengths agree.
    if (pedal.sAudioVersion != library.sAudioVersion || std::llabs(pedalMs - libraryMs) > kSameLengthMs)
        changes |= E_CHANGE_AUDIO;
    if (pedal.sSettingsVersion != library.sSettingsVersion || pedal.strStopMode != library.strStopMode
        || pedal.strRhythmType != library.strRhythmType || pedal.sBeatsPerMeasure != library.sBeatsPerMeasure
        || pedal.sBeatsPerMinute != library.sBeatsPerMinute || pedal.bIsReversed != library.bIsReversed
        || pedal.bIsLoop != library.bIsLoop)
        changes |= E_CHANGE_OPTIONS;
    // A change of name or description alone never makes a same-patch loop count as changed; plan
    // only weighs the audio and options bits for that.
    if (pedal.strName != library.strName || pedal.strDescription != library.strDescription)
        changes |= E_CHANGE_DETAILS;
    return changes;
}

// The pedal counts its own edits in the versions; an edit in the program renews the loop's
// identifier instead. Higher versions on the pedal therefore mean the pedal's copy is the newer.
bool pedalIsNewer(const stLoop& pedal, const stLoop& library)
{
    // One higher counter is enough, even when the other counter is lower than the library's.
    return pedal.sAudioVersion > library.sAudioVersion || pedal.sSettingsVersion > library.sSettingsVersion;
}
} // namespace

QString stRow::reasonText() const
{
    QStringList what;
    if (iChanges & E_CHANGE_AUDIO)
        what << Texts::tr("audio");
    if (iChanges & E_CHANGE_OPTIONS)
        what << Texts::tr("options");
    if (iChanges & E_CHANGE_DETAILS)
        what << Texts::tr("name or description");
    const QString detail
        = what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what.join(QStringLiteral(", ")));
    // The detail is shown only with the two changed reasons. For example, iChanges 3 gives
    // "changed on the pedal (audio, options)".
    switch (eReason) {
    case E_REASON::NewOnPedal:
        return Texts::tr("new on the pedal");
    case E_REASON::ChangedOnPedal:
        return Texts::tr("changed on the pedal") + detail;
    case E_REASON::ChangedInLibrary:
        return Texts::tr("changed in the library") + detail;
    case E_REASON::Same:
        break;
    }
    // Same, and any value the switch does not name, both read as "same".
    return Texts::tr("same");
}

QString stRow::proposalText() const
{
    QStringList parts;
    if (bAddToLibrary)
        parts << Texts::tr("add to library");
    if (bReplaceOnTarvo)
        parts << Texts::tr("replace on pedal");
    if (bReplaceInLibrary)
        parts << Texts::tr("replace in library");
    // Several parts are joined in a fixed order, add, then pedal, then library, whatever order the
    // flags were set in.
    return parts.isEmpty() ? Texts::tr("nothing") : parts.join(QStringLiteral(", "));
}

bool LibraryIndex::read(const QSqlDatabase& db, const QList<stLoop>& lstPedalLoops, QString* pError)
{
    // Clearing first means each call replaces the index; if the query fails, the index is left
    // empty.
    m_entries.clear();
    m_byPatch.clear();
    m_byOrigin.clear();
    QStringList guids;
    for (const stLoop& loop : lstPedalLoops) {
        for (const QString& guid : {loop.strPatchGuid, loop.strOriginalGuid}) {
            if (!guid.isEmpty())
                guids << guid;
        }
    }
    QList<QSqlRecord> rows;
    QString why;
    // The caller gets false, with the reason in pError when one is given, and the index matches
    // nothing.
    if (!libraryloops::libraryRowsOfIdentities(db, guids, rows, &why)) {
        if (pError != nullptr)
            *pError = why;
        return false;
    }
    for (const QSqlRecord& row : std::as_const(rows)) {
        stEntry entry;
        entry.iId = row.value(QStringLiteral("id")).toInt();
        // Only what the comparison reads: the rest of the row has no say in the plan.
        stLoop& loop = entry.loop;
        loop.strName = row.value(QStringLiteral("Name")).toString();
        loop.strDescription = row.value(QStringLiteral("Description")).toString();
        // The stored length text is turned into milliseconds and then into seconds, the same unit
        // the pedal's loop uses, so changesBetween compares like with like.
        loop.fLength = static_cast<float>(
                           looplength::millisecondsFromText(row.value(QStringLiteral("Length")).toString()))
            / 1000.0f;
        loop.strStopMode = row.value(QStringLiteral("StopMode")).toString();
        loop.strRhythmType = row.value(QStringLiteral("RhythmType")).toString();
        loop.sBeatsPerMeasure = static_cast<qint16>(row.value(QStringLiteral("bpMeasure")).toInt());
        loop.sBeatsPerMinute = static_cast<qint16>(row.value(QStringLiteral("bpMinute")).toInt());
        loop.bIsReversed = truthOf(row.value(QStringLiteral("isReversed")));
        loop.bIsLoop = truthOf(row.value(QStringLiteral("isLoop")));
        loop.sSettingsVersion = static_cast<qint16>(row.value(QStringLiteral("settingsVersion")).toInt());
        loop.sAudioVersion = static_cast<qint16>(row.value(QStringLiteral("audioVersion")).toInt());
        loop.strOriginalGuid = row.value(QStringLiteral("guidoriginal")).toString();
        loop.strPatchGuid = row.value(QStringLiteral("guidpatch")).toString();
        loop.iLibraryId = entry.iId;
        m_entries.append(entry);
    }
    // The lowest id of a kind wins, as the first row of a query would.
    std::sort(
        m_entries.begin(), m_entries.end(), [](const stEntry& a, const stEntry& b) { return a.iId < b.iId; });
    // The hashes store positions in m_entries, so they can only be built after the sort; otherwise
    // a position would point to a different row.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const stLoop& loop = m_entries.at(i).loop;
        if (!loop.strPatchGuid.isEmpty() && !m_byPatch.contains(loop.strPatchGuid))
            m_byPatch.insert(loop.strPatchGuid, i);
        if (!loop.strOriginalGuid.isEmpty() && !m_byOrigin.contains(loop.strOriginalGuid))
            m_byOrigin.insert(loop.strOriginalGuid, i);
    }
    return true;
}

const LibraryIndex::stEntry* LibraryIndex::byPatch(const QString& strGuid) const
{
    const auto it = m_byPatch.constFind(strGuid);
    // The pointer stays valid only until the next read, which clears m_entries.
    return it == m_byPatch.cend() ? nullptr : &m_entries.at(it.value());
}

const LibraryIndex::stEntry* LibraryIndex::byOrigin(const QString& strGuid) const
{
    const auto it = m_byOrigin.constFind(strGuid);
    return it == m_byOrigin.cend() ? nullptr : &m_entries.at(it.value());
}

QList<stRow> plan(const stDeviceData& listing, const LibraryIndex& library)
{
    QList<stRow> rows;
    rows.reserve(listing.listLoops.size());
    for (const stLoop& loop : listing.listLoops) {
        stRow row;
        row.loop = loop;
        row.bInternal = listing.bInternal;
        const LibraryIndex::stEntry* pSamePatch
            = loop.strPatchGuid.isEmpty() ? nullptr : library.byPatch(loop.strPatchGuid);
        const LibraryIndex::stEntry* pSameOrigin
            = loop.strOriginalGuid.isEmpty() ? nullptr : library.byOrigin(loop.strOriginalGuid);
        // A patch match is preferred over an origin match: it means the very same loop, not just a
        // loop of the same origin.
        const LibraryIndex::stEntry* pMatch = pSamePatch != nullptr ? pSamePatch : pSameOrigin;
        row.bNeedsGuid = loop.strPatchGuid.isEmpty();
        if (pMatch == nullptr) {
            row.eReason = E_REASON::NewOnPedal;
            row.bAddToLibrary = true;
        } else {
            row.iLibraryId = pMatch->iId;
            row.strLibraryName = pMatch->loop.strName;
            row.iChanges = changesBetween(loop, pMatch->loop);
            // With the same patch identifier, the loop counts as changed only if the audio or
            // options differ and the pedal's versions are higher. A pedal copy that differs but is
            // older reads as Same, and its changes are cleared.
            if (pSamePatch != nullptr) {
                // The same identifier: the library holds this loop, unless the pedal changed it
                // since without giving it a new identifier (its versions tell).
                const bool changed = (row.iChanges & (E_CHANGE_AUDIO | E_CHANGE_OPTIONS)) != 0
                    && pedalIsNewer(loop, pMatch->loop);
                row.eReason = changed ? E_REASON::ChangedOnPedal : E_REASON::Same;
                row.bReplaceInLibrary = changed;
                if (!changed)
                    row.iChanges = E_CHANGE_NONE;
            } else if (pedalIsNewer(loop, pMatch->loop)) {
                row.eReason = E_REASON::ChangedOnPedal;
                row.bReplaceInLibrary = true;
            } else {
                row.eReason = E_REASON::ChangedInLibrary;
                row.bReplaceOnTarvo = true;
            }
        }
        rows.append(row);
    }
    // Sorting by slot number; the stable sort keeps the listing's order for loops with the same
    // number.
    std::stable_sort(rows.begin(), rows.end(),
        [](const stRow& a, const stRow& b) { return a.loop.iLoopNumber < b.loop.iLoopNumber; });
    return rows;
}

} // namespace syncplan
