// The check before loops are written: what happens to each slot, and whether it all fits, slot
// after slot in the order of the writes, into the memory's free bytes plus what the replaced
// loops free.
#include "pedalwrite/loopsource.h"
#include "pedalwrite/pedalwrite.h"

#include "core/pedalmodels.h"
#include "device/localslot.h"
#include "device/slotfolders.h"

#include <QCoreApplication>

namespace pedalwrite {
namespace {
// The texts of this file, in the "pedalwrite" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pedalwrite)
};
} // namespace

QString stSlotPlan::words() const
{
    if (bClear)
        return bFilled ? Texts::tr("emptied (its loop is kept in a snapshot)") : QString();
    switch (audio.eKind) {
    case pedalplan::E_KIND::AsIs:
        return Texts::tr("as it is");
    case pedalplan::E_KIND::Converted:
        return Texts::tr("converted (%1)").arg(audio.strWhat);
    case pedalplan::E_KIND::Cannot:
        break;
    }
    return Texts::tr("cannot be written: %1; the slot keeps what it holds").arg(audio.strWhat);
}

bool PedalWrite::plan(const stMemory& wanted, const QList<stItem>& lstItems, stPlan& plan, QString& strError)
{
    plan = stPlan();
    const stMemory memory = resolved(wanted);
    const int channels = pedalmodels::channelsOf(memory.strDeviceName);
    if (QString ignored; !m_writer.freeBytes(memory.bInternal, plan.iFreeBytes, ignored)) {
        strError = Texts::tr("The pedal does not answer.");
        return false;
    }
    plan.iFreeBytes = usableFreeBytes(plan.iFreeBytes);
    QSet<QString> listed;
    if (!m_writer.slotFolders(memory.bInternal, listed, strError))
        return false;
    qint64 taken = 0; // room taken beyond the free bytes after the slots so far
    for (const stItem& item : lstItems) {
        stSlotPlan slot;
        slot.iSlot = item.iSlot;
        slot.bClear = item.eKind == stItem::E_KIND::Clear;
        if (item.eKind == stItem::E_KIND::Loop) {
            const loopsource::stSource source
                = loopsource::resolve(m_pLibrary, m_bNewLoopsLoop, item, memory, QString());
            slot.strName = source.loop.strName;
            slot.strSource = source.strShownFile;
            if (source.bSelf) {
                // A loop copied onto its own slot stays as it is.
                slot.audio.eKind = pedalplan::E_KIND::AsIs;
                plan.slots << slot;
                continue;
            }
            slot.audio = source.bFromPedal ? loopsource::planPedalAudio(m_facade, item.row, channels)
                                           : pedalplan::plan(source.strAudio, channels);
        } else if (item.eKind == stItem::E_KIND::Audio) {
            slot.strSource = item.strFile;
            slot.audio = pedalplan::plan(item.strFile, channels);
        } else if (item.eKind == stItem::E_KIND::SlotFolder) {
            // Kept as the pedal had it: it goes back as it is.
            slot.strSource = item.strFile;
            slot.strName = localslot::read(item.strFile, item.iSlot).strName;
            slot.audio.eKind = pedalplan::E_KIND::AsIs;
            for (const stBackupFile& file : item.files)
                slot.audio.iBytes += file.iSize;
        }
        QString outside;
        if (!m_writer.checkSlot(slot.iSlot, outside)) {
            slot.audio = pedalplan::stAudioPlan();
            slot.audio.strWhat = outside;
            slot.bClear = false;
        }
        const bool writes = !slot.bClear && slot.audio.eKind != pedalplan::E_KIND::Cannot;
        if ((writes || slot.bClear) && listed.contains(slotfolder::remoteName(slot.iSlot))
            && !m_writer.slotBytes(memory.bInternal, slot.iSlot, slot.bFilled, slot.iOldBytes, strError))
            return false;
        if (slot.bClear) {
            taken -= slot.iOldBytes;
            plan.iFreed += slot.iOldBytes;
        } else if (writes) {
            const qint64 bytes = slot.audio.iBytes + kDescriptionBytes;
            plan.iNeeded += bytes;
            plan.iFreed += slot.iOldBytes;
            plan.iPeak = std::max(plan.iPeak, taken + bytes - slot.iOldBytes);
            taken += bytes - slot.iOldBytes;
        }
        plan.slots << slot;
    }
    return true;
}

} // namespace pedalwrite
