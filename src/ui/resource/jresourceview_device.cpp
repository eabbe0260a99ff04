// A pedal arriving and leaving: its node, the device rows of both memories, and lists built
// from loops.
#include "ui/resource/jresourceview.h"

#include "ui/worker/pedalwritejob.h"

#include "core/logging.h"
#include "core/pedalmodels.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jtarvolist.h"
#include "ui/resource/ops/listops.h"
#include "ui/worker/jprogressdialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QVBoxLayout>

// E_CREATE_DEVICE_NODE on the worker: the payload is the worker's own copy of the record.
void JResourceView::createDeviceNode(JBgThread& worker, stDeviceData& device, JBgThread::stOutcome& outcome)
{
    JResourceView* pane = m_pInstance;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (pane == nullptr || facade == nullptr)
        return;
    // The rows are stored only for the connection the loading started on: a replug in between
    // is another pedal as far as the rows are concerned.
    pane->m_iLoadingGeneration = facade->connectionGeneration();
    pane->m_pLoadingWorker = &worker;
    facade->loadInternalLoops(&device, &JResourceView::fileProgressCallback);
    pane->updateDBWithDeviceLoops(device, true);
    if (!worker.isCancelRequested()) {
        outcome.bData = facade->loadExternalLoops(&device, &JResourceView::fileProgressCallback);
        pane->updateDBWithDeviceLoops(device, false);
    }
    pane->m_pLoadingWorker = nullptr;
}

void JResourceView::registerOperations()
{
    JBgThread::setOperation(
        JBgThread::E_CREATE_DEVICE_NODE, JBgThread::typed(&JResourceView::createDeviceNode));
    JBgThread::setOperation(JBgThread::E_CREATE_TARVOLIST, JBgThread::typed(&JResourceView::createTarvoList));
    // The list copy is the one write of loops into pedal slots; its progress and the memory
    // figures it reads after each slot reach this pane.
    pedalwritejob::stReport report;
    report.progress = [](int iPercent, const QString& strName) {
        if (m_pInstance != nullptr)
            m_pInstance->emitProgress(iPercent, strName);
    };
    report.figures = [](const stMemoryFigures& figures) {
        if (m_pInstance != nullptr)
            Q_EMIT m_pInstance->memoryInfo(
                figures.iFreeInt, figures.iUsedInt, figures.iFreeExt, figures.iUsedExt);
    };
    JBgThread::setOperation(JBgThread::E_COPY_TARVOLIST_TO_DEVICE, pedalwritejob::operation(report));
}

void JResourceView::onDeviceDetected(const stDeviceData& device)
{
    J_TRACE();
    if (m_bLoading) {
        // The previous pedal is still loading (and was removed meanwhile): this one follows.
        m_pendingDetection = device;
        return;
    }
    loadDevice(device);
    while (m_pendingDetection.has_value()) {
        const stDeviceData next = *m_pendingDetection;
        m_pendingDetection.reset();
        loadDevice(next);
    }
}

void JResourceView::loadDevice(const stDeviceData& device)
{
    m_bDevicePresent = true;
    auto* node = new JDeviceNode(m_pMainWidget, library());
    const QPointer<JDeviceNode> guard(node);
    node->setDeviceName(device.strDeviceName);
    node->setEnableExternalStorage(device.bHasExternalStorage);
    node->setDeviceId(device.strDeviceId);
    node->setMemoryStatus(0, 0, 0, 0);
    node->setEnabled(false);
    if (m_pDeviceLayout != nullptr)
        m_pDeviceLayout->addWidget(node);
    Q_EMIT deviceNodeAdded(node);
    connectDeviceNode(node);
    QCoreApplication::processEvents();

    // The worker fills a record of its own; the one handed in stays untouched.
    const auto workerCopy = std::make_shared<stDeviceData>(device);
    m_bLoading = true;
    bool cancelled = false;
    {
        JProgressDialog dialog(JBgThread::E_CREATE_DEVICE_NODE, workerCopy, dialogParent());
        m_pLoadingDialog = &dialog;
        dialog.showProgessDialog();
        cancelled = dialog.worker()->isCancelRequested();
        m_pLoadingDialog = nullptr;
    }
    m_bLoading = false;

    if (!guard.isNull() && m_bDevicePresent && cancelled) {
        // The user stopped the loading: the pedal stays in view, without rows it could show
        // only in part, until it is plugged in again.
        J_LOG_DEBUG("Loading of %s cancelled", qUtf8Printable(device.strDeviceId));
        if (library() != nullptr)
            slotrows::deleteDeviceRows(*library(), device.strDeviceId);
        node->setToolTip(tr("Loading was cancelled: plug the pedal in again to see its loops."));
        return;
    }

    if (guard.isNull() || !m_bDevicePresent) {
        // Gone while loading: whatever rows were stored go too.
        J_LOG_DEBUG("Device removed while loading");
        if (library() != nullptr)
            slotrows::deleteDeviceRows(*library(), device.strDeviceId);
        return;
    }
    int freeInt = 0;
    int usedInt = 0;
    int freeExt = 0;
    int usedExt = 0;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade != nullptr && facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt))
        node->setMemoryStatus(usedInt, freeInt, usedExt, freeExt);
    node->setEnabled(true);
}

void JResourceView::onDeviceRemoved()
{
    J_TRACE();
    if (m_pendingDetection.has_value()) {
        // The pedal waiting behind a loading one left before its turn.
        m_pendingDetection.reset();
        return;
    }
    m_bDevicePresent = false;
    // A loading worker stops at its next step; its dialog stays until it has.
    if (m_pLoadingDialog != nullptr)
        m_pLoadingDialog->onDeviceRemoved();
    if (m_pDeviceLayout == nullptr || m_pDeviceLayout->count() == 0)
        return;
    QLayoutItem* item = m_pDeviceLayout->takeAt(0);
    auto* node = qobject_cast<JDeviceNode*>(item->widget());
    delete item;
    if (node != nullptr) {
        Q_EMIT deviceRemoved(node);
        delete node;
    }
    selectLibrary();
}

bool JResourceView::loadingStillWanted() const
{
    // Outside a loading (a caller storing rows itself) there is nothing to stop.
    const JBgThread* worker = m_pLoadingWorker.load();
    if (worker == nullptr)
        return true;
    const JDeviceInterface* facade = JDeviceInterface::GetInstance();
    return !worker->isCancelRequested() && facade != nullptr
        && facade->connectionGeneration() == m_iLoadingGeneration.load();
}

bool JResourceView::updateDBWithDeviceLoops(const stDeviceData& device, bool bInternal)
{
    J_TRACE();
    const int slots = pedalmodels::slotsPerMemory(device.strDeviceName);
    if (slots == 0 || library() == nullptr)
        return false;
    const slotrows::stOwner owner
        = slotrows::stOwner::device(device.strDeviceId, device.strDeviceName, bInternal);
    return slotrows::writeSlots(*library(), owner, slots, device.listLoops, [this](int iStored) {
        if (!m_bDevicePresent.load() || !loadingStillWanted())
            return false;
        emitProgress(iStored, QString());
        return true;
    });
}

void JResourceView::fileProgressCallback(int iPercentage, const char* szName)
{
    if (m_pInstance != nullptr)
        m_pInstance->emitProgress(iPercentage, QString::fromUtf8(szName != nullptr ? szName : ""));
}

void JResourceView::emitProgress(int iPercentage, const QString& strName)
{
    Q_EMIT progress(iPercentage, QFileInfo(strName).fileName());
    // The GUI thread keeps painting; a worker's own events wait for its loop.
    if (QThread::currentThread() == thread())
        QCoreApplication::processEvents();
}

JTarvoList* JResourceView::createNewTarvoist(
    const QList<stLoop>& lstLoops, const QString& strName, bool bPreserveLocations)
{
    J_TRACE();
    auto* entry = new JTarvoList(m_pMainWidget, {}, false);
    if (m_pListLayout != nullptr)
        m_pListLayout->addWidget(entry);
    entry->setFocusPolicy(Qt::StrongFocus);
    entry->setFocus();
    entry->setTarvoListName(strName);

    int key = -1;
    if (library() != nullptr
        && library()->insertRow(
            JDatabaseManager::E_TABLE_LISTS, {JTarvoList::m_iAutoColorCode, strName}, key))
        entry->getSetPrimaryKey() = key;
    else
        J_LOG_WARNING("SqlError: %s",
            library() != nullptr ? qUtf8Printable(library()->lastError().text()) : "no library");
    JTarvoList::advanceAutoColorCode();

    connectListEntry(entry);
    Q_EMIT tarvoListMousePressed(entry);
    m_pSelectedList = entry;
    QCoreApplication::processEvents();

    if (JDatabaseManager* pLibrary = library())
        listops::storeLoops(*pLibrary, entry->getSetPrimaryKey(), lstLoops, bPreserveLocations);
    Q_EMIT tarvoListCreated(entry);
    Q_EMIT tarvoListSelected(entry);
    // As a list made with "+": its name field has the keyboard, so what is typed next renames it.
    entry->onClickedRename();
    return entry;
}
