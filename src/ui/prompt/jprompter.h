#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QDialog;
class QWidget;

// The one seam through which the program asks the user anything: message boxes, questions, file
// dialogs and the program's own modal dialogs. The default shows real dialogs; tests install a scripted
// prompter that answers and records what was asked, so that no test waits in a modal loop.
class JPrompter {
public:
    enum class Kind { Information, Warning, Critical, Question };

    struct stMessage {
        Kind eKind = Kind::Information;
        QString strTitle;
        QString strText;
        QString strInformativeText; // shown under the text; may be empty
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // A box that only a mouse click on a button closes (keys do nothing): edits of the
        // library the user has to read before going on.
        bool bKeyProof = false;
    };

    // A question with optional radio choices and named push buttons.
    struct stPrompt {
        QMessageBox::Icon eIcon = QMessageBox::Question;
        QString strTitle;
        QString strText;
        QStringList lstButtons; // left to right
        QStringList lstChoices; // radio buttons, top to bottom; may be empty
        int iCheckedChoice = 0; // initially checked radio button
    };
    struct stPromptAnswer {
        int iButton = -1; // index into lstButtons; -1 when the window was closed
        int iChoice = -1; // index into lstChoices; -1 without choices
    };

    struct stFileRequest {
        enum class Mode { OpenFile, OpenFiles, SaveFile, ExistingFolder } eMode = Mode::OpenFile;
        QString strCaption;
        QString strFolder;
        QString strFilter;
        // In: the filter to preselect; out: the filter the user chose. May be null.
        QString* pSelectedFilter = nullptr;
        bool bConfirmOverwrite = true;
    };

    virtual ~JPrompter();

    // Returns the button chosen (QMessageBox::NoButton when the box was closed otherwise).
    virtual QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) = 0;
    // Returns the chosen paths; empty when the user cancelled.
    virtual QStringList files(QWidget* pParent, const stFileRequest& request) = 0;
    virtual stPromptAnswer prompt(QWidget* pParent, const stPrompt& prompt) = 0;
    // Hands a web address to the desktop's browser; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Runs one of the program's own modal dialogs to its end and returns its result
    // (QDialog::Accepted or Rejected); Rejected when the dialog was destroyed meanwhile.
    virtual int runDialog(QDialog* pDialog) = 0;

    // The process-wide prompter (the real dialogs until a test installs another).
    static JPrompter& instance();
    // Installs `pPrompter` and returns the one it replaces.
    static std::unique_ptr<JPrompter> install(std::unique_ptr<JPrompter> pPrompter);

    // Shorthands used across the program.
    static QMessageBox::StandardButton information(
        QWidget* pParent, const QString& strTitle, const QString& strText);
    static QMessageBox::StandardButton warning(
        QWidget* pParent, const QString& strTitle, const QString& strText);
    static QMessageBox::StandardButton critical(
        QWidget* pParent, const QString& strTitle, const QString& strText);
    static QMessageBox::StandardButton question(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

// Shows the toolkit's real boxes and file dialogs.
class JDialogPrompter : public JPrompter {
public:
    QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) override;
    QStringList files(QWidget* pParent, const stFileRequest& request) override;
    stPromptAnswer prompt(QWidget* pParent, const stPrompt& prompt) override;
    bool openUrl(const QUrl& url) override;
    int runDialog(QDialog* pDialog) override;
};
