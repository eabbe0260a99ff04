/*
 * Builds and shows the confirmation that comes before loops are written onto a pedal memory.
 * planAndAsk fills an stCheck with the words for the source and the memory, then has a PedalWrite,
 * built with the library's pedal settings, plan the items. If planning fails, it shows the error
 * as a warning and returns false. Otherwise ask shows describe's rich text, and the answer counts
 * only when the plan fits and the first button was chosen.
 */
#include "ui/content/ops/writepreflight.h"

#include "device/memoryfigures.h"
#include "library/jdatabasemanager.h"
#include "ui/prompt/jprompter.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>

namespace writepreflight {

namespace {
// The texts of this file, in the "writepreflight" context of the translations.
struct Texts {
    // Gives the free functions here tr() in the "writepreflight" context without needing a
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(writepreflight)
};

} // namespace

QString memoryWords(const pedalwrite::stMemory& memory)
{
    // The device name is escaped here, because describe inserts strMemory into the rich text as it
    // is.
    return (memory.bInternal ? Texts::tr("the internal memory of %1") : Texts::tr("the memory card of %1"))
        .arg(memory.strDeviceName.toHtmlEscaped());
}

QString describe(const stCheck& check)
{
    // Slots whose words() are empty are left out. If every slot is left out, the dialog says
    // nothing changes instead of showing an empty table.
    QString rows;
    for (const pedalwrite::stSlotPlan& slot : check.plan.slots) {
        const QString state = slot.words();
        if (state.isEmpty())
            continue;
        rows += QStringLiteral("<tr><td>%1&nbsp;</td><td>%2&nbsp;</td><td>%3</td></tr>")
                    .arg(Texts::tr("Slot %1").arg(slot.iSlot), slot.strName.toHtmlEscaped(),
                        state.toHtmlEscaped());
    }
    const pedalwrite::stPlan& plan = check.plan;
    QString text = Texts::tr("<p>Copying %1 to %2:</p>").arg(check.strWhat.toHtmlEscaped(), check.strMemory);
    text += rows.isEmpty() ? Texts::tr("<p>Nothing changes on the pedal.</p>")
                           : QStringLiteral("<table>%1</table>").arg(rows);
    text += Texts::tr("<p>Needed: %1. Free: %2, and the replaced loops free %3.</p>")
                .arg(memoryfigures::megabytes(plan.iNeeded), memoryfigures::megabytes(plan.iFreeBytes),
                    memoryfigures::megabytes(plan.iFreed));
    // The shortfall is measured from iPeak, not iNeeded. With iPeak at 120 MB and iFreeBytes at
    // 100 MB, the text asks for 20 MB more.
    if (!plan.fits())
        text += Texts::tr("<p><b>This does not fit: %1 more would be needed. Nothing was written.</b></p>")
                    .arg(memoryfigures::megabytes(plan.iPeak - plan.iFreeBytes));
    return text;
}

bool ask(QWidget* pParent, const stCheck& check)
{
    // When the plan does not fit, only Cancel is offered.
    const bool fits = check.plan.fits();
    JPrompter::stPrompt prompt;
    prompt.eIcon = fits ? QMessageBox::Question : QMessageBox::Warning;
    prompt.strTitle = Texts::tr("Copy to device");
    prompt.strText = describe(check);
    prompt.lstButtons
        = fits ? QStringList {Texts::tr("Copy"), Texts::tr("Cancel")} : QStringList {Texts::tr("Cancel")};
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(pParent, prompt);
    // Fits is checked again here, so a plan that does not fit returns false even though its Cancel
    // sits at index 0.
    return fits && answer.iButton == 0;
}

bool planAndAsk(QWidget* pParent, JDeviceInterface& facade, JDatabaseManager* pLibrary,
    const QString& strWhat, const pedalwrite::stMemory& memory, const QList<pedalwrite::stItem>& lstItems)
{
    stCheck check;
    check.strWhat = strWhat;
    check.strMemory = memoryWords(memory);
    // This PedalWrite is only used to plan, and it is dropped when the function returns.
    pedalwrite::PedalWrite operation(facade, writesettings::pedalSettings(QString(), pLibrary));
    QString error;
    if (!operation.plan(memory, lstItems, check.plan, error)) {
        JPrompter::warning(pParent, Texts::tr("Copy to device"), error);
        return false;
    }
    return ask(pParent, check);
}

} // namespace writepreflight
