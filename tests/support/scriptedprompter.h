#pragma once

#include "ui/prompt/jprompter.h"

#include <QList>
#include <QQueue>

// Answers prompts from a script and records every question, so that tests never block in a
// modal loop. An unscripted message gets its default button (or Ok); an unscripted file dialog
// is cancelled.
class ScriptedPrompter : public JPrompter {
public:
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QStringList> fileAnswers;
    QList<stMessage> asked;
    QList<stFileRequest> fileRequests;

    QMessageBox::StandardButton message(QWidget* pParent, const stMessage& message) override;
    QStringList files(QWidget* pParent, const stFileRequest& request) override;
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
