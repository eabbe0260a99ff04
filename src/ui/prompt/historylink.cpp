/*
 * Holds one process-wide callback that opens the Pedal History at a snapshot set, and builds boxes
 * that offer that jump while the callback is set.
 */
#include "ui/prompt/historylink.h"

#include "ui/prompt/jprompter.h"

#include <QCoreApplication>

namespace historylink {
namespace {
std::function<void(const QString&)>& opener()
{
    // Empty until setOpener runs; available() and open() test it, so calls made before then do
    // nothing.
    static std::function<void(const QString&)> fn;
    return fn;
}
} // namespace

void setOpener(std::function<void(const QString& strSnapshotId)> fn)
{
    opener() = std::move(fn);
}

bool available()
{
    return static_cast<bool>(opener());
}

void open(const QString& strSnapshotId)
{
    if (opener())
        opener()(strSnapshotId);
}

void inform(QWidget* pParent, const QString& strTitle, const QString& strText, const QString& strSnapshotId,
    bool bWarning)
{
    if (strSnapshotId.isEmpty() || !available()) {
        if (bWarning)
            JPrompter::warning(pParent, strTitle, strText);
        else
            JPrompter::information(pParent, strTitle, strText);
        return;
    }
    JPrompter::stPrompt prompt;
    prompt.eIcon = bWarning ? QMessageBox::Warning : QMessageBox::Information;
    prompt.strTitle = strTitle;
    prompt.strText = strText;
    prompt.lstButtons = {QCoreApplication::translate("historylink", "Show in History"),
        QCoreApplication::translate("historylink", "OK")};
    // Button 0 is "Show in History"; OK, or closing the window (index -1), only dismisses the box.
    if (JPrompter::instance().prompt(pParent, prompt).iButton == 0)
        open(strSnapshotId);
}

} // namespace historylink
