#include "ui/content/ops/writepreflight.h"

#include "device/memoryfigures.h"
#include "ui/prompt/jprompter.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>

namespace writepreflight {

namespace {
QString tr(const char* szText)
{
    return QCoreApplication::translate("writepreflight", szText);
}

} // namespace

QString memoryWords(const pedalwrite::stMemory& memory)
{
    return (memory.bInternal ? tr("the internal memory of %1") : tr("the memory card of %1"))
        .arg(memory.strDeviceName.toHtmlEscaped());
}

QString describe(const stCheck& check)
{
    QString rows;
    for (const pedalwrite::stSlotPlan& slot : check.plan.slots) {
        const QString state = slot.words();
        if (state.isEmpty())
            continue;
        rows += QStringLiteral("<tr><td>%1&nbsp;</td><td>%2&nbsp;</td><td>%3</td></tr>")
                    .arg(tr("Slot %1").arg(slot.iSlot), slot.strName.toHtmlEscaped(), state.toHtmlEscaped());
    }
    const pedalwrite::stPlan& plan = check.plan;
    QString text = tr("<p>Copying %1 to %2:</p>").arg(check.strWhat.toHtmlEscaped(), check.strMemory);
    text += rows.isEmpty() ? tr("<p>Nothing changes on the pedal.</p>")
                           : QStringLiteral("<table>%1</table>").arg(rows);
    text += tr("<p>Needed: %1. Free: %2, and the replaced loops free %3.</p>")
                .arg(memoryfigures::megabytes(plan.iNeeded), memoryfigures::megabytes(plan.iFreeBytes),
                    memoryfigures::megabytes(plan.iFreed));
    if (!plan.fits())
        text += tr("<p><b>This does not fit: %1 more would be needed. Nothing was written.</b></p>")
                    .arg(memoryfigures::megabytes(plan.iPeak - plan.iFreeBytes));
    return text;
}

bool ask(QWidget* pParent, const stCheck& check)
{
    const bool fits = check.plan.fits();
    JPrompter::stPrompt prompt;
    prompt.eIcon = fits ? QMessageBox::Question : QMessageBox::Warning;
    prompt.strTitle = tr("Copy to device");
    prompt.strText = describe(check);
    prompt.lstButtons = fits ? QStringList {tr("Copy"), tr("Cancel")} : QStringList {tr("Cancel")};
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(pParent, prompt);
    return fits && answer.iButton == 0;
}

bool planAndAsk(QWidget* pParent, JDeviceInterface& facade, const QString& strWhat,
    const pedalwrite::stMemory& memory, const QList<pedalwrite::stItem>& lstItems)
{
    stCheck check;
    check.strWhat = strWhat;
    check.strMemory = memoryWords(memory);
    pedalwrite::PedalWrite operation(facade, writesettings::pedalSettings(QString()));
    QString error;
    if (!operation.plan(memory, lstItems, check.plan, error)) {
        JPrompter::warning(pParent, tr("Copy to device"), error);
        return false;
    }
    return ask(pParent, check);
}

} // namespace writepreflight
