/*
 * Builds the change descriptions the library announces and decides which views they reach. The
 * factory functions set a scope and only the owner fields that scope uses. ofRow derives the scope
 * from a loops row's own columns in a fixed order of precedence. sameOwner compares scope and
 * owner fields while ignoring row ids, and concerns widens that so that Everything on either side
 * always matches.
 */
#include "library/librarychange.h"

#include <QVariant>

stLibraryChange stLibraryChange::library(const QList<int>& lstIds)
{
    stLibraryChange change;
    change.eScope = E_SCOPE::Library;
    change.lstRowIds = lstIds;
    return change;
}

stLibraryChange stLibraryChange::list(int iListId, const QList<int>& lstIds)
{
    stLibraryChange change;
    change.eScope = E_SCOPE::List;
    change.iListId = iListId;
    change.lstRowIds = lstIds;
    return change;
}

stLibraryChange stLibraryChange::lists()
{
    stLibraryChange change;
    change.eScope = E_SCOPE::Lists;
    return change;
}

stLibraryChange stLibraryChange::memory(const QString& strDeviceId, bool bInternal, const QList<int>& lstIds)
{
    stLibraryChange change;
    change.eScope = E_SCOPE::Memory;
    change.strDeviceId = strDeviceId;
    change.bInternal = bInternal;
    change.lstRowIds = lstIds;
    return change;
}

stLibraryChange stLibraryChange::everything()
{
    return {};
}

stLibraryChange stLibraryChange::ofRow(const QSqlRecord& row)
{
    // The id is taken only when the row has a non-null id column; otherwise the change carries no
    // row ids.
    const QList<int> ids = row.contains(QStringLiteral("id")) && !row.isNull(QStringLiteral("id"))
        ? QList<int> {row.value(QStringLiteral("id")).toInt()}
        : QList<int> {};
    const auto has = [&](const char* column) {
        const QString name = QString::fromLatin1(column);
        return row.contains(name) && !row.isNull(name) && !row.value(name).toString().isEmpty();
    };
    // A list slot wins over a pedal slot, which wins over a library loop: a row with tarvolistid 4
    // and a deviceid set gives list(4).
    if (has("tarvolistid"))
        return list(row.value(QStringLiteral("tarvolistid")).toInt(), ids);
    // bInternal is true for any storagepath other than "external", including an empty or absent
    // one.
    if (has("deviceid"))
        return memory(row.value(QStringLiteral("deviceid")).toString(),
            row.value(QStringLiteral("storagepath")).toString() != QLatin1StringView("external"), ids);
    if (has("inlibrary") && row.value(QStringLiteral("inlibrary")).toString() == QLatin1StringView("true"))
        return library(ids);
    // A row that matches no owner still keeps its id.
    stLibraryChange unknown = everything();
    unknown.lstRowIds = ids;
    return unknown;
}

bool stLibraryChange::sameOwner(const stLibraryChange& other) const
{
    if (eScope != other.eScope)
        return false;
    switch (eScope) {
    case E_SCOPE::List:
        return iListId == other.iListId;
    case E_SCOPE::Memory:
        return strDeviceId == other.strDeviceId && bInternal == other.bInternal;
    case E_SCOPE::Library:
    case E_SCOPE::Lists:
    case E_SCOPE::Everything:
        break;
    }
    // Library, Lists and Everything have no owner fields, so an equal scope is enough.
    return true;
}

bool stLibraryChange::concerns(const stLibraryChange& shown) const
{
    // A list(3) change concerns a view showing everything, and an everything() change concerns a
    // view of list(3).
    if (eScope == E_SCOPE::Everything || shown.eScope == E_SCOPE::Everything)
        return true;
    return sameOwner(shown);
}
