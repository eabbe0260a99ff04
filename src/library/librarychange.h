#pragma once

#include <QList>
#include <QMetaType>
#include <QSqlRecord>
#include <QString>

// What one change of the library touched: the library's own loops, the slots of one list, the
// lists themselves (names, colours, which exist), a memory of one pedal, or anything (a change
// whose owner is not known, such as a merge of the library and a pedal). Views compare it with
// what they show and re-read only when it concerns them.
struct stLibraryChange {
    enum class E_SCOPE { Library, List, Lists, Memory, Everything };

    E_SCOPE eScope = E_SCOPE::Everything;
    int iListId = -1; // List
    QString strDeviceId; // Memory
    bool bInternal = true; // Memory
    QList<int> lstRowIds; // the loops rows changed, where known

    static stLibraryChange library(const QList<int>& lstIds = {});
    static stLibraryChange list(int iListId, const QList<int>& lstIds = {});
    static stLibraryChange lists();
    static stLibraryChange memory(const QString& strDeviceId, bool bInternal, const QList<int>& lstIds = {});
    static stLibraryChange everything();
    // The owner of a loops row, from its own columns (a list slot, a pedal slot or a library loop).
    static stLibraryChange ofRow(const QSqlRecord& row);

    // Same owner (the row ids aside).
    bool sameOwner(const stLibraryChange& other) const;
    // Whether a view showing `shown` must re-read after this change.
    bool concerns(const stLibraryChange& shown) const;
};
Q_DECLARE_METATYPE(stLibraryChange)
