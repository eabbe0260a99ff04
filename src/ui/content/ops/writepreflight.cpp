#include "ui/content/ops/writepreflight.h"

#include "device/jdeviceinterface.h"
#include "device/safeslotwrite.h"
#include "ui/prompt/jprompter.h"

#include <QCoreApplication>

namespace writepreflight {

namespace {
QString tr(const char* szText)
{
    return QCoreApplication::translate("writepreflight", szText);
}

QString megabytes(qint64 iBytes)
{
    return QStringLiteral("%1 MB").arg(QString::number(static_cast<double>(iBytes) / 1048576.0, 'f', 1));
}

QString slotState(const stSlot& slot)
{
    if (slot.bClear)
        return slot.bFilled ? tr("emptied (its loop is kept in a snapshot)") : QString();
    switch (slot.plan.eKind) {
    case pedalplan::E_KIND::AsIs:
        return tr("as it is");
    case pedalplan::E_KIND::Converted:
        return tr("converted (%1)").arg(slot.plan.strWhat);
    case pedalplan::E_KIND::Cannot:
        break;
    }
    return tr("cannot be written (%1); the slot keeps what it holds").arg(slot.plan.strWhat);
}
} // namespace

bool measure(SafeSlotWriter& writer, JDeviceInterface& facade, bool bInternal, int iChannels,
    const QSet<int>& filled, stCheck& check, QString& strError)
{
    qint32 freeKiB = 0;
    if (facade.client()->GetProperty(
            {}, bInternal ? JDeviceInterface::kPropFreeInt : JDeviceInterface::kPropFreeExt, &freeKiB)
        != 0) {
        strError = tr("The pedal does not answer.");
        return false;
    }
    check.iFreeBytes = std::max<qint64>(0, freeKiB) * 1024;
    check.iNeeded = 0;
    check.iFreed = 0;
    check.iPeak = 0;
    qint64 taken = 0; // room taken beyond the free bytes after the slots so far
    for (stSlot& slot : check.slots) {
        if (!slot.bClear)
            slot.plan = pedalplan::plan(slot.strSource, iChannels);
        const bool writes = !slot.bClear && slot.plan.eKind != pedalplan::E_KIND::Cannot;
        slot.bFilled = false;
        slot.iOldBytes = 0;
        if ((writes || slot.bClear) && filled.contains(slot.iSlot)
            && !writer.slotBytes(bInternal, slot.iSlot, slot.bFilled, slot.iOldBytes, strError))
            return false;
        if (slot.bClear) {
            taken -= slot.iOldBytes;
            check.iFreed += slot.iOldBytes;
        } else if (writes) {
            const qint64 bytes = slot.plan.iBytes + kDescriptionBytes;
            check.iNeeded += bytes;
            check.iFreed += slot.iOldBytes;
            check.iPeak = std::max(check.iPeak, taken + bytes - slot.iOldBytes);
            taken += bytes - slot.iOldBytes;
        }
    }
    return true;
}

QString describe(const stCheck& check)
{
    QString rows;
    for (const stSlot& slot : check.slots) {
        const QString state = slotState(slot);
        if (state.isEmpty())
            continue;
        rows += QStringLiteral("<tr><td>%1&nbsp;</td><td>%2&nbsp;</td><td>%3</td></tr>")
                    .arg(tr("Slot %1").arg(slot.iSlot), slot.strName.toHtmlEscaped(), state.toHtmlEscaped());
    }
    QString text = tr("<p>Copying %1 to %2:</p>").arg(check.strWhat.toHtmlEscaped(), check.strMemory);
    text += rows.isEmpty() ? tr("<p>Nothing changes on the pedal.</p>")
                           : QStringLiteral("<table>%1</table>").arg(rows);
    text += tr("<p>Needed: %1. Free: %2, and the replaced loops free %3.</p>")
                .arg(megabytes(check.iNeeded), megabytes(check.iFreeBytes), megabytes(check.iFreed));
    if (!check.fits())
        text += tr("<p><b>This does not fit: %1 more would be needed. Nothing was written.</b></p>")
                    .arg(megabytes(check.iPeak - check.iFreeBytes));
    return text;
}

bool ask(QWidget* pParent, const stCheck& check)
{
    JPrompter::stPrompt prompt;
    prompt.eIcon = check.fits() ? QMessageBox::Question : QMessageBox::Warning;
    prompt.strTitle = tr("Copy to device");
    prompt.strText = describe(check);
    prompt.lstButtons = check.fits() ? QStringList {tr("Copy"), tr("Cancel")} : QStringList {tr("Cancel")};
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(pParent, prompt);
    return check.fits() && answer.iButton == 0;
}

} // namespace writepreflight
