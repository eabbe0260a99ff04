#include "ui/worker/jbgthread.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "ui/worker/jbgoperations.h"
#include "ui/worker/jevent.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>

#include <unistd.h>

namespace {
// Guards the operation table and the progress sources: both are set on the GUI thread and read
// by workers.
QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<QPointer<QObject>>& progressSources()
{
    static QList<QPointer<QObject>> sources;
    return sources;
}
} // namespace

JBgThread::JBgThread(QObject* pParent)
    : QThread(pParent)
{
    J_TRACE();
    setObjectName(QStringLiteral("JBgThread"));
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onProgress(int,QString)"));
    const QMutexLocker lock(&registryMutex());
    for (const QPointer<QObject>& source : std::as_const(progressSources())) {
        if (source.isNull())
            continue;
        const int index = source->metaObject()->indexOfSignal("progress(int,QString)");
        connect(source.data(), source->metaObject()->method(index), this, slot, Qt::AutoConnection);
    }
}

JBgThread::~JBgThread()
{
    J_TRACE();
}

const JBgThread::stEventInfo* JBgThread::eventInfo(int iEvent)
{
    const jbgoperations::stEntry* e = jbgoperations::entry(iEvent);
    return e != nullptr ? &e->info : nullptr;
}

JBgThread::Operation JBgThread::setOperation(E_USER_EVENT eEvent, Operation fn)
{
    const QMutexLocker lock(&registryMutex());
    jbgoperations::stEntry* e = jbgoperations::entry(eEvent);
    if (e == nullptr)
        return {};
    std::swap(e->operation, fn);
    return fn;
}

JBgThread::Operation JBgThread::operation(E_USER_EVENT eEvent)
{
    const QMutexLocker lock(&registryMutex());
    const jbgoperations::stEntry* e = jbgoperations::entry(eEvent);
    return e != nullptr ? e->operation : Operation();
}

void JBgThread::addProgressSource(QObject* pSource)
{
    if (pSource == nullptr || pSource->metaObject()->indexOfSignal("progress(int,QString)") < 0) {
        J_LOG_WARNING("Not a progress source: %s", pSource ? pSource->metaObject()->className() : "null");
        return;
    }
    const QMutexLocker lock(&registryMutex());
    progressSources().removeAll(nullptr);
    if (!progressSources().contains(pSource))
        progressSources().append(pSource);
}

void JBgThread::removeProgressSource(QObject* pSource)
{
    const QMutexLocker lock(&registryMutex());
    progressSources().removeAll(pSource);
    progressSources().removeAll(nullptr);
}

void JBgThread::MSleep(unsigned long ulMilliseconds)
{
    QThread::msleep(ulMilliseconds);
}

void JBgThread::run()
{
    J_LOG_DEBUG("Thread id: %d", static_cast<int>(::gettid()));
    exec();
    // Hand the object back to the GUI thread, which deletes it once the thread has ended.
    if (QCoreApplication::instance() != nullptr)
        moveToThread(QCoreApplication::instance()->thread());
    m_bStopped.store(true, std::memory_order_release);
}

bool JBgThread::event(QEvent* pEvent)
{
    const int type = pEvent->type();
    if ((type >= E_COPY_TARVOLIST_TO_DEVICE && type <= E_NORMALIZE) || type == E_UPDATE_FIRMWARE
        || (type >= E_IMPORT_FILES && type <= E_RESTORE_SLOTS))
        dispatch(type, static_cast<JEvent*>(pEvent)->payload());
    return QThread::event(pEvent);
}

void JBgThread::dispatch(int iEvent, const JJobPayload& payload)
{
    J_TRACE();
    m_strCurrentItemName.clear();
    m_iCurrentItem = m_iItemCount = 0;
    m_iCurrentEventType = iEvent;
    const jbgoperations::stEntry* e = jbgoperations::entry(iEvent);
    if (e == nullptr)
        return;
    J_LOG_DEBUG("received event %s", e->info.pszLogName);
    if (e->info.eFinish == E_FINISH::None)
        return;

    stOutcome outcome = e->info.nullResult;
    if (!payload.isEmpty()) {
        const Operation fn = operation(e->info.eEvent);
        if (fn) {
            fn(*this, payload, outcome);
        } else {
            // Nothing plugged in is a failure, never the default result (a "success" for some).
            J_LOG_WARNING("No operation for event %d", iEvent);
            outcome = stOutcome();
            outcome.strText = notAvailableText();
        }
    }
    emitFinished(e->info.eFinish, outcome);
}

void JBgThread::wrongPayload(int iEvent)
{
    J_LOG_WARNING("Event %d posted with a record of another kind", iEvent);
}

QString JBgThread::notAvailableText()
{
    return tr("This operation is not available.");
}

void JBgThread::emitFinished(E_FINISH eFinish, const stOutcome& outcome)
{
    // Queued to the same receiver, so the text arrives before the finish it belongs to.
    if (eFinish != E_FINISH::BooleanText && eFinish != E_FINISH::None && !outcome.strText.isEmpty())
        Q_EMIT operationFailed(outcome.strText);
    switch (eFinish) {
    case E_FINISH::None:
        break;
    case E_FINISH::Integer:
        Q_EMIT operationFinished(outcome.iData);
        break;
    case E_FINISH::Boolean:
        Q_EMIT operationFinished(outcome.bData);
        break;
    case E_FINISH::BooleanText:
        Q_EMIT operationFinished(outcome.bData, outcome.strText);
        break;
    }
}

void JBgThread::onProgress(int iPercentage, QString strFileName)
{
    // The loop's name the operation gave; else the name that came with the report, as a name
    // (a pedal path shows as its file name, never whole).
    QString shown = m_strCurrentItemName;
    if (shown.isEmpty())
        shown = QFileInfo(strFileName).fileName();
    // Names are shown as rich text: escape them so a '<' in a file name stays a character.
    const QString name = QStringLiteral("<b>%1</b>").arg(shown.toHtmlEscaped());
    QString text;
    switch (m_iCurrentEventType) {
    case E_COPY_TARVOLIST_TO_DEVICE:
    case E_SAVE_TO_DEVICE:
        if (m_iItemCount > 1)
            //: %1 is the loop's name, in bold; "3 of 8": the third of eight loops copied
            text = tr("Copying %1 to device (%2 of %3)").arg(name).arg(m_iCurrentItem).arg(m_iItemCount);
        else
            //: %1 is the loop's name, in bold
            text = tr("Copying %1 to device").arg(name);
        break;
    case E_READ_FROM_DEVICE:
        //: %1 is the loop's name, in bold
        text = tr("Reading loop %1 from device").arg(name);
        break;
    default:
        break;
    }
    Q_EMIT progress(iPercentage, text);
}
