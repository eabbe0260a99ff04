/*
 * Answers the program's prompts during tests. Each override records the request, then takes the
 * next answer from its queue. When that queue is empty, failUnscripted() fails the test (only in
 * strict mode) and the method returns a fallback value. ScopedScriptedPrompter installs one of
 * these and puts back the previous prompter when it is destroyed.
 */
#include "support/scriptedprompter.h"

#include <QDialog>
#include <QPointer>
#include <QTest>

QMessageBox::StandardButton ScriptedPrompter::message(QWidget* pParent, const stMessage& message)
{
    asked.append(message);
    askedParents.append(pParent);
    if (!answers.isEmpty())
        return answers.dequeue();
    failUnscripted(QStringLiteral("message \"%1\": %2").arg(message.strTitle, message.strText));
    // The fallback is the message's default button, or Ok if it has none.
    return message.defaultButton != QMessageBox::NoButton ? message.defaultButton : QMessageBox::Ok;
}

QStringList ScriptedPrompter::files(QWidget*, const stFileRequest& request)
{
    fileRequests.append(request);
    if (fileAnswers.isEmpty())
        failUnscripted(QStringLiteral("file dialog \"%1\"").arg(request.strCaption));
    // The filter queue is used separately from the file answers, and only when the request asks
    // for a filter.
    if (request.pSelectedFilter != nullptr && !selectedFilters.isEmpty())
        *request.pSelectedFilter = selectedFilters.dequeue();
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

JPrompter::stPromptAnswer ScriptedPrompter::prompt(QWidget*, const stPrompt& prompt)
{
    prompts.append(prompt);
    if (!promptAnswers.isEmpty())
        return promptAnswers.dequeue();
    failUnscripted(QStringLiteral("prompt \"%1\"").arg(prompt.strText));
    stPromptAnswer answer;
    // With no choices offered, the fallback choice is -1; otherwise it is the choice that is
    // already checked.
    answer.iChoice = prompt.lstChoices.isEmpty() ? -1 : prompt.iCheckedChoice;
    return answer;
}

bool ScriptedPrompter::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    return bBrowser;
}

int ScriptedPrompter::runDialog(QDialog* pDialog)
{
    if (pDialog == nullptr)
        return QDialog::Rejected;
    dialogTitles.append(pDialog->windowTitle());
    if (dialogScripts.isEmpty()) {
        failUnscripted(QStringLiteral("dialog \"%1\"").arg(pDialog->windowTitle()));
        return QDialog::Rejected;
    }
    const std::function<void(QDialog&)> script = dialogScripts.dequeue();
    // The script may delete the dialog. The QPointer detects that, so result() is never read from
    // a destroyed object, and Rejected is returned instead.
    const QPointer<QDialog> guard(pDialog);
    // A script that ends without pressing any button leaves this preset Rejected as the result.
    pDialog->setResult(QDialog::Rejected);
    // Modal as under exec(), so that the program sees a modal dialog running.
    pDialog->setModal(true);
    pDialog->show();
    script(*pDialog);
    if (guard.isNull())
        return QDialog::Rejected;
    const int result = pDialog->result();
    pDialog->hide();
    return result;
}

void ScriptedPrompter::failUnscripted(const QString& strWhat)
{
    if (!strict)
        return;
    unscripted << strWhat;
    // qFail only records the failure, so the caller still returns its fallback value afterwards.
    QTest::qFail(qPrintable(QStringLiteral("unscripted ") + strWhat), __FILE__, __LINE__);
}

ScopedScriptedPrompter::ScopedScriptedPrompter()
{
    auto prompter = std::make_unique<ScriptedPrompter>();
    m_pPrompter = prompter.get();
    // install() hands back the previous prompter, which is kept so the destructor can reinstall
    // it. m_pPrompter points into the installed prompter and is valid only while it stays
    // installed.
    m_pPrevious = JPrompter::install(std::move(prompter));
}

ScopedScriptedPrompter::~ScopedScriptedPrompter()
{
    JPrompter::install(std::move(m_pPrevious));
}
