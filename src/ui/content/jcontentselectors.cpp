/*
 * Builds the two selectors of split view with their title bars and keeps their entries in step
 * with the library, lists and pedals. Each entry stores its JContentSource pointer as item data,
 * except the library entry at index 0, whose data is the string "Library". sourceOf and
 * indexOfSource read that data back, and current() turns an entry into a content type by
 * dynamic_cast and, for pedals, by the text suffix. Both selectors receive the same entries in the
 * same order, so an index found in the first names the same content in the second. placeTitleBars
 * must run before showFirstTitle, which uses the dock it stores.
 */
#include "ui/content/jcontentselectors.h"

#include "ui/tables/jcontentsource.h"
#include "ui/tables/jtableview.h"
#include "ui/widgets/jcontentviewtitlebar.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace {
// Every selector starts with this entry, so the library is always index 0, which chooseLibrary
// relies on. current() recognises it by its string data, not by a source pointer.
QComboBox* makeSelector(QWidget* pParent)
{
    auto* pSelector = new QComboBox(pParent);
    pSelector->setObjectName(QStringLiteral("JContentViewSelector"));
    pSelector->setMinimumWidth(100);
    pSelector->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    pSelector->addItem(JContentSelectors::tr("Library"), QStringLiteral("Library"));
    return pSelector;
}

// Left to right: 5 px, the style-sheet image, 10 px, the selector, an expanding spacer that pushes
// the grip to the right edge, the grip picture and a closing 10 px.
JContentViewTitleBar* makeTitleBar(QComboBox* pSelector, QWidget* pParent)
{
    auto* pBar = new JContentViewTitleBar(pParent);
    pBar->addCustomSpacing(5);
    // Its picture comes from the style sheet, like every dock title's.
    auto* pImage = new QLabel(pBar);
    pImage->setObjectName(QStringLiteral("JDockWindowTitleImage"));
    pBar->addCustomWidget(pImage);
    pBar->addCustomSpacing(10);
    pBar->addCustomWidget(pSelector);
    pBar->addCustomSpacerItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* pGrip = new QLabel(pBar);
    pGrip->setObjectName(QStringLiteral("JDockWidgetTitleImage"));
    pGrip->setPixmap(QPixmap(QStringLiteral(":/images/Content/titlebar_grip.png")));
    pBar->addCustomWidget(pGrip);
    pBar->addCustomSpacing(10);
    return pBar;
}

QVariant entryData(JContentSource* pSource)
{
    return QVariant::fromValue(pSource);
}

// Null for any entry whose data is not exactly a JContentSource pointer, such as the library's
// string, so the library entry never matches a source.
JContentSource* sourceOf(const QComboBox* pSelector, int iIndex)
{
    const QVariant data = pSelector->itemData(iIndex);
    return data.canConvert<JContentSource*>() && data.metaType() == QMetaType::fromType<JContentSource*>()
        ? data.value<JContentSource*>()
        : nullptr;
}

// The first entry holding pSource, or -1. A pedal with external storage has two entries with one
// pointer, so this finds its Internal entry, which was added first.
int indexOfSource(const QComboBox* pSelector, const JContentSource* pSource)
{
    for (int i = 0; i < pSelector->count(); ++i) {
        if (sourceOf(pSelector, i) == pSource)
            return i;
    }
    return -1;
}
} // namespace

JContentSelectors::JContentSelectors(QWidget* pParent)
    : m_pFirst(makeSelector(pParent))
    , m_pSecond(makeSelector(pParent))
    , m_pFirstTitleBar(makeTitleBar(m_pFirst, pParent))
    , m_pSecondTitleBar(makeTitleBar(m_pSecond, pParent))
    , m_pEmptyTitle(new QWidget(pParent))
{
}

void JContentSelectors::placeTitleBars(QDockWidget* pFirstDock, QDockWidget* pSecondDock)
{
    m_pFirstDock = pFirstDock;
    m_pFirstDock->setTitleBarWidget(m_pEmptyTitle);
    pSecondDock->setTitleBarWidget(m_pSecondTitleBar);
    // Not in a dock yet; it becomes the first dock's title bar in split view.
    m_pFirstTitleBar->hide();
}

// The widget taken off the dock is hidden so only the one in use shows.
void JContentSelectors::showFirstTitle(bool bSplit)
{
    if (bSplit) {
        m_pFirstDock->setTitleBarWidget(m_pFirstTitleBar);
        m_pFirstTitleBar->show();
        m_pEmptyTitle->hide();
    } else {
        m_pFirstDock->setTitleBarWidget(m_pEmptyTitle);
        m_pEmptyTitle->show();
        m_pFirstTitleBar->hide();
    }
}

// Lists are tried before pedal nodes. A pedal entry ending in "External" gives E_CONTENT_EXTERNAL
// with its node; one with neither suffix gives an empty entry.
JContentSelectors::stEntry JContentSelectors::current(const QComboBox* pSelector) const
{
    const int index = pSelector->currentIndex();
    if (index < 0)
        return {};
    JContentSource* pSource = sourceOf(pSelector, index);
    const QString text = pSelector->itemText(index);
    if (auto* pList = dynamic_cast<JListEntryInterface*>(pSource))
        return {E_CONTENT_LIST, pList};
    if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pSource)) {
        // A pedal has an entry per memory; the name tells them apart.
        if (text.endsWith(QLatin1StringView("Internal")))
            return {E_CONTENT_INTERNAL, pNode};
        if (text.endsWith(QLatin1StringView("External")))
            return {E_CONTENT_EXTERNAL, pNode};
        return {};
    }
    if (pSelector->itemData(index).toString() == QLatin1StringView("Library"))
        return {E_CONTENT_LIBRARY, nullptr};
    return {};
}

// Searches only the first selector, as both hold the same entries. Example: a pedal's Internal
// entry sits at index 3 and the view shows its external memory, so the result is 4.
int JContentSelectors::entryShowing(JTableView* pView) const
{
    const E_CONTENTTYPE eType = pView->contentType();
    if (eType == E_CONTENT_LIST)
        return indexOfSource(m_pFirst, pView->getSetCurrentObject());
    if (eType != E_CONTENT_INTERNAL && eType != E_CONTENT_EXTERNAL)
        return -1;
    int entry = indexOfSource(m_pFirst, pView->getSetCurrentObject());
    // The external memory's entry follows the internal one's.
    if (entry >= 0 && pView->getSetCurrentText().endsWith(QLatin1StringView("External")))
        ++entry;
    return entry;
}

// Index 0 is the library; blocking signals keeps currentIndexChanged from reaching whoever refills
// the table.
void JContentSelectors::chooseLibrary(QComboBox* pSelector)
{
    const QSignalBlocker block(pSelector);
    pSelector->setCurrentIndex(0);
}

void JContentSelectors::addList(JListEntryInterface* pList)
{
    for (QComboBox* pSelector : {m_pFirst, m_pSecond}) {
        const QSignalBlocker block(pSelector);
        pSelector->addItem(pList->getTarvoListName(), entryData(pList));
    }
}

// Only the text changes; the item data keeps the pointer, so lookups by source still find the
// list.
void JContentSelectors::renameList(JListEntryInterface* pList)
{
    for (QComboBox* pSelector : {m_pFirst, m_pSecond}) {
        const int index = indexOfSource(pSelector, pList);
        if (index >= 0)
            pSelector->setItemText(index, pList->getTarvoListName());
    }
}

void JContentSelectors::removeList(JListEntryInterface* pList)
{
    for (QComboBox* pSelector : {m_pFirst, m_pSecond}) {
        const QSignalBlocker block(pSelector);
        const int index = indexOfSource(pSelector, pList);
        if (index >= 0)
            pSelector->removeItem(index);
    }
}

// The External entry goes right after the Internal one in both selectors, which the ++entry in
// entryShowing relies on.
void JContentSelectors::addDevice(JDeviceNodeInterface* pNode)
{
    for (QComboBox* pSelector : {m_pFirst, m_pSecond}) {
        const QSignalBlocker block(pSelector);
        pSelector->addItem(pNode->getDeviceNodeName() + QStringLiteral(" Internal"), entryData(pNode));
        if (pNode->hasExternalStorage())
            pSelector->addItem(pNode->getDeviceNodeName() + QStringLiteral(" External"), entryData(pNode));
    }
}

// Looks the node up again after each removal until none is left, taking both memory entries of a
// pedal with external storage.
void JContentSelectors::removeDevice(JDeviceNodeInterface* pNode)
{
    for (QComboBox* pSelector : {m_pFirst, m_pSecond}) {
        const QSignalBlocker block(pSelector);
        for (int index = indexOfSource(pSelector, pNode); index >= 0; index = indexOfSource(pSelector, pNode))
            pSelector->removeItem(index);
    }
}
