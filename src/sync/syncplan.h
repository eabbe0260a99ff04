#pragma once

#include "core/stdevicedata.h"
#include "core/stloop.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a synchronization proposes for each loop of a pedal memory, and why, decided from the
// loop identifiers, the versions the pedal keeps for audio and settings, and the options — before
// anything is written. The dialog and the command line show the same plan.
namespace syncplan {

enum class E_REASON {
    NewOnPedal, // no library loop shares its identifiers
    ChangedOnPedal, // a library loop of the same origin, older than the pedal's
    ChangedInLibrary, // a library loop of the same origin, changed since the pedal got it
    Same, // the library holds this very loop
};

// What differs between the two sides of a changed loop.
enum E_CHANGE { E_CHANGE_NONE = 0, E_CHANGE_AUDIO = 1, E_CHANGE_OPTIONS = 2, E_CHANGE_DETAILS = 4 };

struct stRow {
    stLoop loop; // the pedal's loop, a copy
    bool bInternal = true;
    E_REASON eReason = E_REASON::NewOnPedal;
    int iChanges = E_CHANGE_NONE;
    int iLibraryId = -1; // the library loop it was matched with
    QString strLibraryName;
    bool bNeedsGuid = false; // the pedal's loop has no identifiers yet
    // The proposal the row starts with.
    bool bAddToLibrary = false;
    bool bReplaceOnTarvo = false;
    bool bReplaceInLibrary = false;

    // "new on the pedal", "changed on the pedal (audio, options)", "changed in the library
    // (options)", "same".
    QString reasonText() const;
    // "add to library", "replace in library", "replace on pedal" or "nothing".
    QString proposalText() const;
};

// The library loops that share an identifier with the pedal's, read in a few statements: a pedal
// of 200 slots is matched against a library of tens of thousands of loops without a query per slot
// and without reading the loops that cannot match. Reading fails only when the database does.
class LibraryIndex {
public:
    bool read(const QSqlDatabase& db, const QList<stLoop>& lstPedalLoops, QString* pError = nullptr);
    struct stEntry {
        int iId = -1;
        stLoop loop;
    };
    const stEntry* byPatch(const QString& strGuid) const;
    const stEntry* byOrigin(const QString& strGuid) const;
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    QList<stEntry> m_entries;
    QHash<QString, qsizetype> m_byPatch;
    QHash<QString, qsizetype> m_byOrigin;
};

// One row per loop of the listing, in slot order. Changes nothing.
QList<stRow> plan(const stDeviceData& listing, const LibraryIndex& library);

} // namespace syncplan
