#include "ui/prompt/jprompter.h"

#include <QFileDialog>

namespace {
std::unique_ptr<JPrompter>& current()
{
    static std::unique_ptr<JPrompter> prompter = std::make_unique<JDialogPrompter>();
    return prompter;
}

QMessageBox::StandardButton ask(QWidget* pParent, JPrompter::Kind eKind, const QString& strTitle,
                                const QString& strText, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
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

QMessageBox::StandardButton JPrompter::information(QWidget* pParent, const QString& strTitle,
                                                   const QString& strText)
{
    return ask(pParent, Kind::Information, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::warning(QWidget* pParent, const QString& strTitle,
                                               const QString& strText)
{
    return ask(pParent, Kind::Warning, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::critical(QWidget* pParent, const QString& strTitle,
                                                const QString& strText)
{
    return ask(pParent, Kind::Critical, strTitle, strText, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton JPrompter::question(QWidget* pParent, const QString& strTitle,
                                                const QString& strText,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return ask(pParent, Kind::Question, strTitle, strText, buttons, defaultButton);
}

QMessageBox::StandardButton JDialogPrompter::message(QWidget* pParent, const stMessage& message)
{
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
    QMessageBox box(icon, message.strTitle, message.strText, message.buttons, pParent);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

QStringList JDialogPrompter::files(QWidget* pParent, const stFileRequest& request)
{
    using Mode = stFileRequest::Mode;
    switch (request.eMode) {
    case Mode::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(pParent, request.strCaption,
                                                          request.strFolder, request.strFilter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case Mode::OpenFiles:
        return QFileDialog::getOpenFileNames(pParent, request.strCaption, request.strFolder,
                                             request.strFilter);
    case Mode::SaveFile: {
        const QString path = QFileDialog::getSaveFileName(pParent, request.strCaption,
                                                          request.strFolder, request.strFilter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case Mode::ExistingFolder: {
        const QString path =
            QFileDialog::getExistingDirectory(pParent, request.strCaption, request.strFolder);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    }
    return {};
}
