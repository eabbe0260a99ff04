#include "support/scriptedprompter.h"

QMessageBox::StandardButton ScriptedPrompter::message(QWidget* pParent, const stMessage& message)
{
    asked.append(message);
    askedParents.append(pParent);
    if (!answers.isEmpty())
        return answers.dequeue();
    return message.defaultButton != QMessageBox::NoButton ? message.defaultButton : QMessageBox::Ok;
}

QStringList ScriptedPrompter::files(QWidget*, const stFileRequest& request)
{
    fileRequests.append(request);
    if (request.pSelectedFilter != nullptr && !selectedFilters.isEmpty())
        *request.pSelectedFilter = selectedFilters.dequeue();
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

JPrompter::stPromptAnswer ScriptedPrompter::prompt(QWidget*, const stPrompt& prompt)
{
    prompts.append(prompt);
    if (!promptAnswers.isEmpty())
        return promptAnswers.dequeue();
    stPromptAnswer answer;
    answer.iChoice = prompt.lstChoices.isEmpty() ? -1 : prompt.iCheckedChoice;
    return answer;
}

bool ScriptedPrompter::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    return true;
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
