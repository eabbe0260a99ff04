// The items of a write: what goes into one slot, and a list's rows as items.
#include "pedalwrite/pedalwrite.h"

namespace pedalwrite {

// Loop and file items both keep the default Loop kind; they differ only in whether the row or
// strFile is set, which is how a loop without a row is told apart.
stItem stItem::loop(int iSlot, const QSqlRecord& row)
{
    stItem item;
    item.iSlot = iSlot;
    item.row = row;
    return item;
}

stItem stItem::file(int iSlot, const QString& strFile)
{
    stItem item;
    item.iSlot = iSlot;
    item.strFile = strFile;
    return item;
}

stItem stItem::clear(int iSlot)
{
    stItem item;
    item.eKind = E_KIND::Clear;
    item.iSlot = iSlot;
    return item;
}

stItem stItem::audio(int iSlot, const QString& strFile)
{
    stItem item;
    item.eKind = E_KIND::Audio;
    item.iSlot = iSlot;
    item.strFile = strFile;
    return item;
}

stItem stItem::slotFolder(int iSlot, const QString& strFolder, const QList<stBackupFile>& lstFiles)
{
    stItem item;
    item.eKind = E_KIND::SlotFolder;
    item.iSlot = iSlot;
    item.strFile = strFolder;
    item.files = lstFiles;
    return item;
}

QList<stItem> listItems(const QList<QSqlRecord>& lstRows, int iSlots)
{
    QList<stItem> items;
    for (const QSqlRecord& row : lstRows) {
        // A missing or non-numeric "Loop #" reads as 0 and is dropped, as is a number above iSlots
        // (12 on a ten-slot memory); items keep the rows' order, and two rows with one number give
        // two items for that slot.
        const int slot = row.value(QStringLiteral("Loop #")).toInt();
        if (slot < 1 || slot > iSlots)
            continue;
        // Only the exact text "true" in isvalid makes a loop item; any other value empties the
        // slot.
        items << (row.value(QStringLiteral("isvalid")).toString() == QLatin1StringView("true")
                ? stItem::loop(slot, row)
                : stItem::clear(slot));
    }
    return items;
}

} // namespace pedalwrite
