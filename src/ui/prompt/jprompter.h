#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The one seam through which the program asks the user anything: message boxes, questions and
// file dialogs. The default shows real dialogs; tests install a scripted prompter that answers
// and records what was asked, so that no test waits in a modal loop.
class JPrompter {
public:
    enum class Kind { Information, Warning, Critical, Question };

    struct stMessage {
        Kind eKind = Kind::Information;
        QString strTitle;
        QString strText;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    struct stFileRequest {
        enum class Mode { OpenFile, OpenFiles, SaveFile, ExistingFolder } eMode = Mode::OpenFile;
        QString strCaption;
        QString strFolder;
        QString strFilter;
    };

    virtual ~JPrompter();

    // Returns the button chosen (QMessageBox::NoButton when the box was closed otherwise).
    virtual QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) = 0;
    // Returns the chosen paths; empty when the user cancelled.
    virtual QStringList files(QWidget* pParent, const stFileRequest& request) = 0;

    // The process-wide prompter (the real dialogs until a test installs another).
    static JPrompter& instance();
    // Installs `pPrompter` and returns the one it replaces.
    static std::unique_ptr<JPrompter> install(std::unique_ptr<JPrompter> pPrompter);

    // Shorthands used across the program.
    static QMessageBox::StandardButton information(QWidget* pParent, const QString& strTitle,
                                                   const QString& strText);
    static QMessageBox::StandardButton warning(QWidget* pParent, const QString& strTitle,
                                               const QString& strText);
    static QMessageBox::StandardButton critical(QWidget* pParent, const QString& strTitle,
                                                const QString& strText);
    static QMessageBox::StandardButton question(
        QWidget* pParent, const QString& strTitle, const QString& strText,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

// Shows the toolkit's real boxes and file dialogs.
class JDialogPrompter : public JPrompter {
public:
    QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) override;
    QStringList files(QWidget* pParent, const stFileRequest& request) override;
};
