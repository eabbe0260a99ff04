#include "support/scriptedprompter.h"

QMessageBox::StandardButton ScriptedPrompter::message(QWidget*, const stMessage& message)
{
    asked.append(message);
    if (!answers.isEmpty())
        return answers.dequeue();
    return message.defaultButton != QMessageBox::NoButton ? message.defaultButton : QMessageBox::Ok;
}

QStringList ScriptedPrompter::files(QWidget*, const stFileRequest& request)
{
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

ScopedScriptedPrompter::ScopedScriptedPrompter()
{
    auto prompter = std::make_unique<ScriptedPrompter>();
    m_pPrompter = prompter.get();
    m_pPrevious = JPrompter::install(std::move(prompter));
}

ScopedScriptedPrompter::~ScopedScriptedPrompter()
{
    JPrompter::install(std::move(m_pPrevious));
}
