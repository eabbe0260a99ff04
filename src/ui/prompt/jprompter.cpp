#include "ui/prompt/jprompter.h"

#include "ui/widgets/boxtextfit.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/jmessagebox.h"
#include "ui/widgets/jpromptdialog.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>

namespace {
std::unique_ptr<JPrompter>& current()
{
    static std::unique_ptr<JPrompter> prompter = std::make_unique<JDialogPrompter>();
    return prompter;
}

QMessageBox::StandardButton ask(QWidget* pParent, JPrompter::Kind eKind, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    JPrompter::stMessage msg;
    msg.eKind = eKind;
    msg.strTitle = strTitle;
    msg.strText = strText;
    msg.buttons = buttons;
    msg.defaultButton = defaultButton;
    return JPrompter::instance().message(pParent, msg);
}
} // namespace

JPrompter::~JPrompter() = default;

JPrompter& JPrompter::instance()
{
    return *current();
}

std::unique_ptr<JPrompter> JPrompter::install(std::unique_ptr<JPrompter> pPrompter)
{
    std::unique_ptr<JPrompter> previous = std::move(current());
    current() = pPrompter ? std::move(pPrompter) : std::make_unique<JDialogPrompter>();
    return previous;
}

QMessageBox::StandardButton JPrompter::information(
    QWidget* pParent, const QString& strTitle, const QString& strText)
{
    return ask(pParent, Kind::Information, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::warning(
    QWidget* pParent, const QString& strTitle, const QString& strText)
{
    return ask(pParent, Kind::Warning, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::critical(
    QWidget* pParent, const QString& strTitle, const QString& strText)
{
    return ask(pParent, Kind::Critical, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::question(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return ask(pParent, Kind::Question, strTitle, strText, buttons, defaultButton);
}

QMessageBox::StandardButton JDialogPrompter::message(QWidget* pParent, const stMessage& message)
{
    const FocusKeeper focus; // back where it was once the box is gone
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message.eKind) {
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Critical:
        icon = QMessageBox::Critical;
        break;
    case Kind::Question:
        icon = QMessageBox::Question;
        break;
    }
    // Boxes live on the heap, guarded: a parent destroyed while the box runs takes the box with
    // it, and the answer is then "closed without a button". A long message keeps its first lines
    // in the box and the rest in the box's details.
    const boxtextfit::stSplit text = boxtextfit::split(message.strText);
    const Qt::WindowFlags flags = message.bKeyProof
        ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        : Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    auto* pBox = new JMessageBox(icon, message.strTitle, text.strShown, message.buttons, pParent, flags);
    pBox->setKeyProof(message.bKeyProof);
    if (message.defaultButton != QMessageBox::NoButton)
        pBox->setDefaultButton(message.defaultButton);
    if (!message.strInformativeText.isEmpty())
        pBox->setInformativeText(message.strInformativeText);
    if (!text.strDetails.isEmpty())
        pBox->setDetailedText(text.strDetails);
    const QPointer<JMessageBox> box = pBox;
    const int result = pBox->exec();
    const std::unique_ptr<JMessageBox> alive(box.data());
    if (!alive)
        return QMessageBox::NoButton;
    if (message.bKeyProof) {
        // exec() of a box without an escape button may report a button that was not clicked.
        return alive->clickedButton() != nullptr ? alive->standardButton(alive->clickedButton())
                                                 : QMessageBox::NoButton;
    }
    return static_cast<QMessageBox::StandardButton>(result);
}

JPrompter::stPromptAnswer JDialogPrompter::prompt(QWidget* pParent, const stPrompt& prompt)
{
    const FocusKeeper focus; // back where it was once the box is gone
    // On the heap and guarded, as the boxes above.
    const QPointer<JPromptDialog> dialog = new JPromptDialog(pParent);
    dialog->setWindowTitle(prompt.strTitle);
    dialog->setIcon(prompt.eIcon);
    dialog->setText(prompt.strText);
    QList<QAbstractButton*> choices;
    for (int i = 0; i < prompt.lstChoices.size(); ++i)
        choices << dialog->addChoice(prompt.lstChoices.at(i), i == prompt.iCheckedChoice);
    QList<QAbstractButton*> buttons;
    // Each button goes in front of the ones inserted before it: insert right to left.
    for (qsizetype i = prompt.lstButtons.size() - 1; i >= 0; --i)
        buttons.prepend(dialog->insertPushButton(prompt.lstButtons.at(i)));
    dialog->exec();
    stPromptAnswer answer;
    const std::unique_ptr<JPromptDialog> alive(dialog.data());
    if (!alive)
        return answer;
    answer.iButton = static_cast<int>(buttons.indexOf(alive->clickedButton()));
    answer.iChoice = static_cast<int>(choices.indexOf(alive->checkedChoice()));
    return answer;
}

bool JDialogPrompter::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int JDialogPrompter::runDialog(QDialog* pDialog)
{
    const FocusKeeper focus; // back where it was once the box is gone
    if (pDialog == nullptr)
        return QDialog::Rejected;
    // Its parent may go while it runs (and take the dialog along).
    const QPointer<QDialog> guard(pDialog);
    const int result = pDialog->exec();
    return guard.isNull() ? static_cast<int>(QDialog::Rejected) : result;
}

QStringList JDialogPrompter::files(QWidget* pParent, const stFileRequest& request)
{
    const FocusKeeper focus; // back where it was once the box is gone
    using Mode = stFileRequest::Mode;
    QFileDialog::Options options;
    if (!request.bConfirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    switch (request.eMode) {
    case Mode::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(pParent, request.strCaption, request.strFolder,
            request.strFilter, request.pSelectedFilter, options);
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    case Mode::OpenFiles:
        return QFileDialog::getOpenFileNames(pParent, request.strCaption, request.strFolder,
            request.strFilter, request.pSelectedFilter, options);
    case Mode::SaveFile: {
        const QString path = QFileDialog::getSaveFileName(pParent, request.strCaption, request.strFolder,
            request.strFilter, request.pSelectedFilter, options);
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    case Mode::ExistingFolder: {
        const QString path
            = QFileDialog::getExistingDirectory(pParent, request.strCaption, request.strFolder);
        return path.isEmpty() ? QStringList() : QStringList {path};
    }
    }
    return {};
}
