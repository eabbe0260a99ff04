/*
 * A single dock pane shows and edits one loop's playback options: rhythm, stop mode, repeat,
 * reverse, beats per measure and native tempo. updateUIComponents copies the loop details into
 * m_held and sets each widget with its signals blocked, recording each shown value in a m_iLast or
 * m_strTempo field. The change handlers compare against that field, push a JOptionViewCommand with
 * the old and new values through pushChange, then update the field. updateDeviceData keeps m_held
 * in step with values set from elsewhere, and the tempo candidate list is fed the audio that
 * candidateFile finds.
 */
#include "ui/options/joptionview.h"

#include "core/logging.h"
#include "core/rhythm.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/options/joptionviewcommand.h"
#include "ui/options/jtempocandidatelist.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/widgets/jdockwindowtitlebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUndoStack>
#include <QUuid>

// The one pane instance, which the destructor clears.
JOptionView* JOptionView::m_pInstance = nullptr;

namespace {
// Both vocabularies reach the library: the pedal's words from rows read or imported, this
// pane's own from rows it changed. Each shows on its button.
int stopModeId(const QString& strStopMode)
{
    // The pedal's words are matched by prefix and this pane's own words exactly; any other value
    // maps to 0.
    if (strStopMode.startsWith(QLatin1StringView("StopInstantly")))
        return E_BUTTON_INSTANT;
    if (strStopMode.startsWith(QLatin1StringView("FadeOut")) || strStopMode == QLatin1StringView("Fade"))
        return E_BUTTON_FADE;
    if (strStopMode.startsWith(QLatin1StringView("StopAtEndOfLoop"))
        || strStopMode == QLatin1StringView("Finish"))
        return E_BUTTON_FINISH;
    return 0;
}
} // namespace

JOptionView* JOptionView::instance(
    const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
{
    // Created on the first call; later calls ignore their arguments and return the same pane.
    if (m_pInstance == nullptr)
        m_pInstance = new JOptionView(strTitle, pParent, flags, pServices);
    return m_pInstance;
}

JOptionView::JOptionView(
    const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
    : QDockWidget(strTitle, pParent, flags)
    , m_pServices(pServices)
{
    J_TRACE();
    setTitleBarWidget(new JDockWindowTitlebar(this, tr("Options")));
    // UniqueConnection stops the same slot from being connected twice.
    connect(this, &QDockWidget::dockLocationChanged, this, &JOptionView::dockLocationChanged,
        Qt::UniqueConnection);
}

JOptionView::~JOptionView()
{
    // Clears the instance pointer only when this pane is the one it holds.
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void JOptionView::setUndoStack(QUndoStack* pStack)
{
    m_pUndoStack = pStack;
}

void JOptionView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Ignoring the event passes the context menu on to the parent.
    pEvent->ignore();
}

void JOptionView::hideAndShow()
{
    setVisible(true);
    updateGeometry();
}

void JOptionView::generateUuid(QString& strUuid)
{
    strUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void JOptionView::updateUIComponents(stDeviceData* pLoopDetails, bool bIsInDevice)
{
    J_TRACE();
    // The widgets are built lazily on the first update. Null or loopless details leave the pane
    // disabled and drop the held copy.
    if (m_pMainWidget == nullptr)
        buildVertical();
    resetWidgets();
    setEnabled(false);
    if (pLoopDetails == nullptr || pLoopDetails->listLoops.isEmpty()) {
        m_held.reset();
        return;
    }
    setEnabled(true);
    m_held = *pLoopDetails;
    m_bInDevice = bIsInDevice;
    // Only the first loop is shown.
    const stLoop& loop = m_held->listLoops.first();
    m_iLibraryId = loop.iLibraryId;

    QString rhythmText = loop.strRhythmType;
    // "Silence" is shown as the first rhythm of gAppRhythmList. Items are matched by
    // case-insensitive substring; when nothing matches, index -1 clears the combo and is also
    // recorded as the last rhythm.
    if (rhythmText.compare(QLatin1StringView("Silence"), Qt::CaseInsensitive) == 0)
        rhythmText = gAppRhythmList.first();
    int index = -1;
    for (int i = 0; i < m_pRhythm->count(); ++i) {
        if (m_pRhythm->itemText(i).contains(rhythmText, Qt::CaseInsensitive)) {
            index = i;
            break;
        }
    }
    {
        const QSignalBlocker block(m_pRhythm);
        m_pRhythm->setCurrentIndex(index);
    }
    m_iLastRhythm = index;

    m_iLastStopMode = stopModeId(loop.strStopMode);
    if (QAbstractButton* pButton = m_pStopGroup->button(m_iLastStopMode)) {
        const QSignalBlocker block(pButton);
        pButton->setChecked(true);
    }

    {
        const QSignalBlocker block(m_pTimeSig);
        // Shown as stored; a value beyond the field's range widens it rather than being changed.
        const int beats = static_cast<quint16>(loop.sBeatsPerMeasure);
        m_pTimeSig->setMaximum(std::max(kMaxBeatsPerMeasure, beats));
        m_pTimeSig->setValue(beats);
        m_iLastTimeSig = beats;
    }
    // setTempoText also records the text, so the tempo field does not count as changed.
    setTempoText(QString::number(static_cast<quint16>(loop.sBeatsPerMinute)));

    m_iLastRepeat = loop.bIsLoop ? E_BUTTON_LOOP : E_BUTTON_SINGLE;
    {
        QAbstractButton* pButton = m_pRepeatGroup->button(m_iLastRepeat);
        const QSignalBlocker block(pButton);
        pButton->setChecked(true);
    }
    {
        const QSignalBlocker block(m_pReverse);
        m_pReverse->setChecked(loop.bIsReversed);
    }
    m_bLastReverse = loop.bIsReversed;

    // Zero or negative beats per measure fall back to 4 for the candidates.
    const int beatsPerBar = loop.sBeatsPerMeasure > 0 ? loop.sBeatsPerMeasure : 4;
    m_pCandidates->setSource(candidateFile(loop), beatsPerBar);
}

// The audio the tempos are worked out from: the library file, or a pedal loop's working copy
JDatabaseManager* JOptionView::library() const
{
    return shellservices::library(m_pServices);
}

// once the waveform pane fetched it (remembered in the row's temppath).
QString JOptionView::candidateFile(const stLoop& loop) const
{
    // Tries the row's temp path first. For a pedal loop without one, it uses the library row's
    // temppath instead. The path has to be an existing file; a library loop then falls back to its
    // own file, and otherwise the result is empty.
    QString path = loop.strTempPath;
    if (m_bInDevice && path.isEmpty() && loop.iLibraryId >= 0 && library() != nullptr)
        path = looprows::read(*library(), loop.iLibraryId).value(QStringLiteral("temppath")).toString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    if (!m_bInDevice && QFileInfo(loop.strFilePath).isFile())
        return loop.strFilePath;
    return {};
}

void JOptionView::setTempoText(const QString& strText)
{
    // Sets the text without firing edits and records it as the last tempo.
    const QSignalBlocker block(m_pTempo);
    m_pTempo->setText(strText);
    m_strTempo = strText;
}

bool JOptionView::isShowing(int iLibraryId, bool bInDevice) const
{
    return m_held.has_value() && m_iLibraryId == iLibraryId && m_bInDevice == bInDevice;
}

void JOptionView::updateDeviceData(
    const E_OPTION_VIEW_ID& eOption, const QString& strText, const int& iNumber)
{
    // Only the first loop's copy is edited, and the list is replaced by that one loop. A tempo
    // such as "120.7" truncates to 120 and a non-number gives 0; repeat is on only for "true" in
    // any case.
    if (!m_held.has_value() || m_held->listLoops.isEmpty())
        return;
    stLoop loop = m_held->listLoops.first();
    switch (eOption) {
    case E_OPTION_RHYTHM_TYPE:
        loop.strRhythmType = strText;
        break;
    case E_OPTION_REVERSE:
        loop.bIsReversed = iNumber != 0;
        break;
    case E_OPTION_STOP_MODE:
        loop.strStopMode = strText;
        break;
    case E_OPTION_NATIVE_TEMPO:
        loop.sBeatsPerMinute = static_cast<qint16>(strText.toDouble());
        break;
    case E_OPTION_TIME_SIGNATURE:
        loop.sBeatsPerMeasure = static_cast<qint16>(iNumber);
        break;
    case E_OPTION_REPEAT_MODE:
        loop.bIsLoop = strText.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
        break;
    }
    m_held->listLoops = {loop};
}

// Syncs the recorded values with the widgets; a group with no checked button (checkedId -1) is
// recorded as 0.
void JOptionView::rememberShownValues()
{
    if (m_pMainWidget == nullptr)
        return;
    m_iLastRhythm = m_pRhythm->currentIndex();
    m_iLastStopMode = std::max(0, m_pStopGroup->checkedId());
    m_iLastRepeat = std::max(0, m_pRepeatGroup->checkedId());
    m_bLastReverse = m_pReverse->isChecked();
    m_iLastTimeSig = m_pTimeSig->value();
    m_strTempo = m_pTempo->text();
    if (m_held.has_value() && !m_held->listLoops.isEmpty()) {
        const stLoop& loop = m_held->listLoops.first();
        m_pCandidates->setSource(candidateFile(loop), loop.sBeatsPerMeasure > 0 ? loop.sBeatsPerMeasure : 4);
    }
}

void JOptionView::setHeldPatchGuid(const QString& strGuid)
{
    if (m_held.has_value() && !m_held->listLoops.isEmpty())
        m_held->listLoops.first().strPatchGuid = strGuid;
}

// Changes are pushed only while exactly one loop is held.
const stLoop* JOptionView::changeableLoop() const
{
    if (!m_held.has_value() || m_held->listLoops.size() != 1)
        return nullptr;
    return &m_held->listLoops.first();
}

void JOptionView::pushChange(QObject* pWidget, E_OPTION_VIEW_ID eOption, int iOld, int iNew,
    const QString& strNewText, const QString& strOldText)
{
    // Nothing is pushed without an undo stack, a single held loop and a library.
    const stLoop* pLoop = changeableLoop();
    JDatabaseManager* pLibrary = library();
    if (m_pUndoStack.isNull() || pLoop == nullptr || pLibrary == nullptr)
        return;
    auto command = std::make_unique<JOptionViewCommand>(
        *pLibrary, pWidget, eOption, iOld, iNew, m_iLibraryId, &*m_held, m_bInDevice);
    if (eOption == E_OPTION_NATIVE_TEMPO)
        command->setTextForTempo(strNewText, strOldText);
    // A changed loop is a new patch; a list slot keeps the identity of the loop it refers to.
    if (pLoop->bInLibrary || m_bInDevice) {
        QString uuid;
        generateUuid(uuid);
        command->setUuid(uuid, pLoop->strPatchGuid);
    }
    // QUndoStack::push runs the command's redo at once; the stack takes ownership.
    m_pUndoStack->push(command.release());
}

void JOptionView::rhythmComboBoxChanged(int iIndex)
{
    // Rhythm checks for a changeable loop itself; the other handlers rely on pushChange and still
    // update their recorded value.
    if (changeableLoop() == nullptr || iIndex == m_iLastRhythm)
        return;
    pushChange(m_pRhythm, E_OPTION_RHYTHM_TYPE, m_iLastRhythm, iIndex);
    m_iLastRhythm = iIndex;
}

void JOptionView::stopModeButtonClicked(int iIndex)
{
    if (iIndex != m_iLastStopMode)
        pushChange(m_pStopGroup, E_OPTION_STOP_MODE, m_iLastStopMode, iIndex);
    m_iLastStopMode = iIndex;
}

void JOptionView::repeatModeButtonClicked(int iIndex)
{
    if (iIndex != m_iLastRepeat)
        pushChange(m_pRepeatGroup, E_OPTION_REPEAT_MODE, m_iLastRepeat, iIndex);
    m_iLastRepeat = iIndex;
}

void JOptionView::reverseButtonClicked(bool bChecked)
{
    if (bChecked != m_bLastReverse)
        pushChange(m_pReverse, E_OPTION_REVERSE, m_bLastReverse ? 1 : 0, bChecked ? 1 : 0);
    m_bLastReverse = bChecked;
}

void JOptionView::timeSignatureValueChanged(int iValue)
{
    // Values below 1 are never pushed; the field is put back without a signal.
    if (iValue < 1) {
        // Never chosen: the field goes back to what the loop has.
        const QSignalBlocker block(m_pTimeSig);
        m_pTimeSig->setValue(m_iLastTimeSig);
        return;
    }
    if (iValue == m_iLastTimeSig)
        return;
    pushChange(m_pTimeSig, E_OPTION_TIME_SIGNATURE, m_iLastTimeSig, iValue);
    m_iLastTimeSig = iValue;
}

void JOptionView::nativeTempoChanged()
{
    if (changeableLoop() == nullptr)
        return;
    // The typed value is truncated ("120.9" becomes 120), and an out-of-range value is clamped to
    // the nearer bound and reported. A non-number reads as 0, so it becomes kMinTempo.
    const double typed = m_pTempo->text().toDouble();
    QString text = QString::number(static_cast<int>(typed));
    if (typed < kMinTempo || typed > kMaxTempo) {
        text = QString::number(typed < kMinTempo ? kMinTempo : kMaxTempo);
        {
            const QSignalBlocker block(m_pTempo);
            m_pTempo->setText(text);
        }
        JPrompter::information(this, QString(), tr("The value must be between 40 & 240."));
    }
    // Pushes only when the text differs from the last recorded tempo; the old text goes to the
    // command for undo.
    if (text != m_strTempo) {
        pushChange(m_pTempo, E_OPTION_NATIVE_TEMPO, -1, -1, text, m_strTempo);
        m_strTempo = text;
    }
    // Dropping focus ends the edit, so the field is not left active.
    m_pTempo->clearFocus();
}

// A picked tempo goes through the same checks and push as a typed one.
void JOptionView::tempoPicked(int iBpm)
{
    if (changeableLoop() == nullptr)
        return;
    {
        const QSignalBlocker block(m_pTempo);
        m_pTempo->setText(QString::number(iBpm));
    }
    nativeTempoChanged();
}
