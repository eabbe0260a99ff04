#pragma once

#include "ui/prompt/jprompter.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QWidget>

#include <functional>

// Answers prompts from a script and records every question, so that tests never block in a
// modal loop. An unscripted message gets its default button (or Ok); an unscripted file dialog
// is cancelled; web addresses are recorded, never opened.
//
// In strict mode every box, prompt and file dialog must have been scripted: one that nobody
// scripted fails the running test (and is listed in `unscripted`).
class ScriptedPrompter : public JPrompter {
public:
    bool strict = false;
    QStringList unscripted;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QStringList> fileAnswers;
    // The filter a file answer reports as chosen (when the request asks for it); unscripted: kept.
    QQueue<QString> selectedFilters;
    QQueue<stPromptAnswer> promptAnswers;
    QList<stMessage> asked;
    QList<QPointer<QWidget>> askedParents; // the parent of each message, in step with `asked`
    QList<stFileRequest> fileRequests;
    QList<stPrompt> prompts;
    QList<QUrl> openedUrls;
    bool bBrowser = true; // false: openUrl fails as on a machine without a web browser
    // The program's own modal dialogs: each script gets the dialog shown (not in a modal loop),
    // works it as a user would (clicks, typing, a signal from outside) and returns; the dialog's
    // result is then what its buttons set, Rejected when nothing ended it.
    QQueue<std::function<void(QDialog&)>> dialogScripts;
    QStringList dialogTitles; // the title of every dialog run, scripted or not

    QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) override;
    QStringList files(QWidget* pParent, const stFileRequest& request) override;
    // An unscripted prompt is closed without a button (iButton -1) and keeps its checked choice.
    stPromptAnswer prompt(QWidget* pParent, const stPrompt& prompt) override;
    bool openUrl(const QUrl& url) override;
    // An unscripted dialog is closed at once (Rejected).
    int runDialog(QDialog* pDialog) override;

private:
    void failUnscripted(const QString& strWhat);
};

// Installs a ScriptedPrompter for the lifetime of the object and restores the previous one.
class ScopedScriptedPrompter {
public:
    ScopedScriptedPrompter();
    ~ScopedScriptedPrompter();
    ScopedScriptedPrompter(const ScopedScriptedPrompter&) = delete;
    ScopedScriptedPrompter& operator=(const ScopedScriptedPrompter&) = delete;

    ScriptedPrompter* operator->() const { return m_pPrompter; }
    ScriptedPrompter& operator*() const { return *m_pPrompter; }

private:
    ScriptedPrompter* m_pPrompter;
    std::unique_ptr<JPrompter> m_pPrevious;
};
