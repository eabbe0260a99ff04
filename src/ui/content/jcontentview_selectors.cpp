// What the views show: the resource pane's selections, the view selectors of split view, and
// lists and pedals coming and going.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jcontentviewtitlebar.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QIcon>
#include <QSignalBlocker>
#include <QStyle>

namespace {
QVariant entryData(JContentSource* pSource)
{
    return QVariant::fromValue(pSource);
}

JContentSource* sourceOf(const QComboBox* pSelector, int iIndex)
{
    const QVariant data = pSelector->itemData(iIndex);
    return data.canConvert<JContentSource*>() && data.metaType() == QMetaType::fromType<JContentSource*>()
        ? data.value<JContentSource*>()
        : nullptr;
}

int indexOfSource(const QComboBox* pSelector, const JContentSource* pSource)
{
    for (int i = 0; i < pSelector->count(); ++i) {
        if (sourceOf(pSelector, i) == pSource)
            return i;
    }
    return -1;
}
} // namespace

void JContentView::onSelectedLibrary()
{
    J_TRACE();
    populateLibrary(m_pFirstModel, m_pFirstView, true);
}

void JContentView::onSelectedTarvoList(JListEntryInterface* pList)
{
    J_TRACE();
    if (pList == nullptr)
        return;
    populateTarvoList(pList, m_pFirstModel, m_pFirstView);
}

void JContentView::setDeviceDetailsIcon(JDeviceNodeInterface* pNode)
{
    QString name = pNode->getDeviceNodeName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QAction* pDetails = action(JToolbar::E_ACTION_DEVICE_DETAILS);
    if (pDetails == nullptr || m_pToolbar.isNull())
        return;
    pDetails->setIcon(
        QIcon(QStringLiteral(":/images/ToolBar/") + name.toLower() + QStringLiteral("_toolbar.png")));
    m_pToolbar->setObjectNameForActionWidget(
        pDetails, QStringLiteral("JDeviceNodePushButtonDeviceIcon") + name);
    // The style sheet addresses the button by its new name.
    if (QWidget* pButton = m_pToolbar->widgetForAction(pDetails)) {
        pButton->style()->unpolish(pButton);
        pButton->style()->polish(pButton);
    }
    style()->unpolish(this);
    style()->polish(this);
}

void JContentView::onClickedMemoryInternal(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    setDeviceDetailsIcon(pDeviceNode);
    populateDeviceInternal(pDeviceNode, m_pFirstModel, m_pFirstView);
}

void JContentView::onClickedMemoryExternal(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    setDeviceDetailsIcon(pDeviceNode);
    populateDeviceExternal(pDeviceNode, m_pFirstModel, m_pFirstView);
}

void JContentView::onCreatedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector}) {
        const QSignalBlocker block(pSelector);
        pSelector->addItem(pList->getTarvoListName(), entryData(pList));
    }
}

void JContentView::onRenamedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector}) {
        const int index = indexOfSource(pSelector, pList);
        if (index >= 0)
            pSelector->setItemText(index, pList->getTarvoListName());
    }
    for (JTableView* pView : {m_pFirstView, m_pSecondView}) {
        if (pView->getSetCurrentObject() == pList)
            pView->getSetCurrentText() = pList->getTarvoListName();
    }
}

void JContentView::onDeletedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector}) {
        const QSignalBlocker block(pSelector);
        const int index = indexOfSource(pSelector, pList);
        if (index >= 0)
            pSelector->removeItem(index);
    }
    // A view must not keep showing (and pointing at) a list that is gone.
    for (JTableView* pView : {m_pFirstView, m_pSecondView}) {
        if (pView->getSetCurrentObject() == pList) {
            pView->getSetCurrentObject() = nullptr;
            if (pView == m_pFirstView && m_iViewMode == E_SINGLE_VIEW)
                populateLibrary(m_pFirstModel, m_pFirstView, true);
            else
                fillFromSelector(selectorOf(pView));
        }
    }
}

void JContentView::onDeviceNodeAdded(JDeviceNodeInterface* pDeviceNode)
{
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector}) {
        const QSignalBlocker block(pSelector);
        pSelector->addItem(
            pDeviceNode->getDeviceNodeName() + QStringLiteral(" Internal"), entryData(pDeviceNode));
        if (pDeviceNode->hasExternalStorage())
            pSelector->addItem(
                pDeviceNode->getDeviceNodeName() + QStringLiteral(" External"), entryData(pDeviceNode));
    }
}

void JContentView::onDeviceRemoved(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    const QSignalBlocker blockFirst(m_pFirstSelector);
    const QSignalBlocker blockSecond(m_pSecondSelector);
    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector}) {
        for (int index = indexOfSource(pSelector, pDeviceNode); index >= 0;
             index = indexOfSource(pSelector, pDeviceNode))
            pSelector->removeItem(index);
    }
    if (m_iViewMode == E_SPLIT_VIEW) {
        fillFromSelector(m_pFirstSelector);
        fillFromSelector(m_pSecondSelector);
    } else if (m_pFirstView->getSetCurrentObject() == pDeviceNode) {
        // The pedal is gone: its memory cannot stay on screen.
        m_pFirstView->getSetCurrentObject() = nullptr;
        populateLibrary(m_pFirstModel, m_pFirstView, true);
    }
    for (JTableView* pView : {m_pFirstView, m_pSecondView}) {
        if (pView->getSetCurrentObject() == pDeviceNode)
            pView->getSetCurrentObject() = nullptr;
    }
}

void JContentView::fillFromSelector(QComboBox* pSelector)
{
    const int index = pSelector->currentIndex();
    JTableView* pView = viewOf(pSelector);
    JSqlTableModel* pModel = modelOf(pView);
    if (index < 0)
        return;
    JContentSource* pSource = sourceOf(pSelector, index);
    const QString text = pSelector->itemText(index);
    if (auto* pList = dynamic_cast<JListEntryInterface*>(pSource)) {
        populateTarvoList(pList, pModel, pView);
    } else if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pSource)) {
        if (text.endsWith(QLatin1StringView("Internal")))
            populateDeviceInternal(pNode, pModel, pView);
        else if (text.endsWith(QLatin1StringView("External")))
            populateDeviceExternal(pNode, pModel, pView);
    } else if (pSelector->itemData(index).toString() == QLatin1StringView("Library")) {
        populateLibrary(pModel, pView, false);
    }
}

void JContentView::onComboBoxindexChanged(int /*iIndex*/)
{
    J_TRACE();
    if (m_iViewMode != E_SPLIT_VIEW)
        return;
    if (auto* pSelector = qobject_cast<QComboBox*>(sender()))
        fillFromSelector(pSelector);
}

void JContentView::onClickedSplitView(int iSplits)
{
    J_TRACE();
    if (iSplits == E_SPLIT_VIEW)
        switchToSplitView();
    else
        switchToSingleView();
    onEditMenuAboutToShow();
}

void JContentView::switchToSplitView()
{
    Q_EMIT resourcePaneReset(false, false);
    m_iViewMode = E_SPLIT_VIEW;
    m_pFirstDock->setTitleBarWidget(m_pFirstTitleBar);
    m_pFirstTitleBar->show();
    m_pEmptyTitle->hide();

    // The first selector names what the first view shows already.
    JTableView* pActive = m_pActiveView.isNull() ? m_pFirstView : m_pActiveView.data();
    if (pActive == nullptr)
        return;
    const QString currentText = pActive->getSetCurrentText();
    JContentSource* pShown = pActive->getSetCurrentObject();
    int entry = -1;
    if (pActive->contentType() == E_CONTENT_LIST) {
        entry = indexOfSource(m_pFirstSelector, pShown);
    } else if (pActive->contentType() == E_CONTENT_INTERNAL || pActive->contentType() == E_CONTENT_EXTERNAL) {
        entry = indexOfSource(m_pFirstSelector, pShown);
        if (entry >= 0 && currentText.endsWith(QLatin1StringView("External")))
            ++entry;
    }
    if (entry >= 0 && pActive == m_pFirstView) {
        m_pFirstSelector->setCurrentIndex(entry);
    } else {
        const QSignalBlocker block(m_pFirstSelector);
        m_pFirstSelector->setCurrentIndex(0);
        populateLibrary(m_pFirstModel, m_pFirstView, false);
    }
    {
        const QSignalBlocker block(m_pSecondSelector);
        m_pSecondSelector->setCurrentIndex(0);
    }
    populateLibrary(m_pSecondModel, m_pSecondView, false);
    m_pFirstDock->show();
    m_pSecondDock->show();
    setActiveView(m_pFirstView);
}

void JContentView::switchToSingleView()
{
    Q_EMIT resourcePaneReset(true, true);
    m_iViewMode = E_SINGLE_VIEW;
    m_pFirstDock->setTitleBarWidget(m_pEmptyTitle);
    m_pEmptyTitle->show();
    m_pFirstTitleBar->hide();
    m_pSecondDock->hide();
    populateLibrary(m_pFirstModel, m_pFirstView, true);
    setActiveView(m_pFirstView);
}
