#include "ui/options/joptionview.h"

#include "core/logging.h"
#include "core/rhythm.h"
#include "ui/options/jtempocandidatelist.h"
#include "ui/prompt/jprompter.h"
#include "ui/undo/joptionviewcommand.h"
#include "ui/undo/looprowstatements.h"
#include "ui/widgets/jdockwindowtitlebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QUndoStack>
#include <QUuid>
#include <QVBoxLayout>

JOptionView* JOptionView::m_pInstance = nullptr;

namespace {
enum E_BUTTON_ID { E_FINISH = 1, E_FADE = 2, E_INSTANT = 3, E_SINGLE = 4, E_LOOP = 5 };

QWidget* row(const QString& strName, QWidget* pParent)
{
    auto* pRow = new QWidget(pParent);
    pRow->setObjectName(strName);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pRow;
}

QHBoxLayout* rowLayout(QWidget* pRow)
{
    return static_cast<QHBoxLayout*>(pRow->layout());
}

// Both vocabularies reach the library: the pedal's words from rows read or imported, this
// pane's own from rows it changed. Each shows on its button.
int stopModeId(const QString& strStopMode)
{
    if (strStopMode.startsWith(QLatin1StringView("StopInstantly")))
        return E_INSTANT;
    if (strStopMode.startsWith(QLatin1StringView("FadeOut")) || strStopMode == QLatin1StringView("Fade"))
        return E_FADE;
    if (strStopMode.startsWith(QLatin1StringView("StopAtEndOfLoop"))
        || strStopMode == QLatin1StringView("Finish"))
        return E_FINISH;
    return 0;
}
} // namespace

JOptionView* JOptionView::instance(const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags)
{
    if (m_pInstance == nullptr)
        m_pInstance = new JOptionView(strTitle, pParent, flags);
    return m_pInstance;
}

JOptionView::JOptionView(const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags)
    : QDockWidget(strTitle, pParent, flags)
{
    J_TRACE();
    setTitleBarWidget(new JDockWindowTitlebar(this, tr("Options")));
    connect(this, &QDockWidget::dockLocationChanged, this, &JOptionView::dockLocationChanged,
        Qt::UniqueConnection);
}

JOptionView::~JOptionView()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void JOptionView::contextMenuEvent(QContextMenuEvent* pEvent)
{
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

void JOptionView::buildWidgets()
{
    m_pMainWidget = new QWidget(this);
    m_pMainWidget->setObjectName(QStringLiteral("JOptionViewWidgetMain"));

    m_pRhythmRow = row(QStringLiteral("JOptionViewWidgetRhythm"), m_pMainWidget);
    m_pRhythm = new QComboBox(m_pRhythmRow);
    m_pRhythm->setObjectName(QStringLiteral("JOptionViewComboBoxRhythm"));
    m_pRhythm->addItems(gAppRhythmList);
    m_pRhythm->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    m_pRhythm->setMinimumHeight(21);
    rowLayout(m_pRhythmRow)->addWidget(new QLabel(tr("Rhythm Type"), m_pRhythmRow));
    rowLayout(m_pRhythmRow)->addSpacing(15);
    rowLayout(m_pRhythmRow)->addWidget(m_pRhythm);
    rowLayout(m_pRhythmRow)->addSpacing(5);
    rowLayout(m_pRhythmRow)->addStretch();

    m_pStopRow = row(QStringLiteral("JOptionViewWidgetStopMode"), m_pMainWidget);
    m_pFinish = new QRadioButton(tr("Finish"), m_pStopRow);
    m_pFinish->setObjectName(QStringLiteral("JOptionViewadioButtonFinish"));
    m_pFade = new QRadioButton(tr("Fade"), m_pStopRow);
    m_pFade->setObjectName(QStringLiteral("JOptionViewRadioButtonFade"));
    m_pInstant = new QRadioButton(tr("Instant"), m_pStopRow);
    m_pInstant->setObjectName(QStringLiteral("JOptionViewRadioButtonStop"));
    m_pStopGroup = new QButtonGroup(m_pStopRow);
    m_pStopGroup->setExclusive(true);
    m_pStopGroup->addButton(m_pFinish, E_FINISH);
    m_pStopGroup->addButton(m_pFade, E_FADE);
    m_pStopGroup->addButton(m_pInstant, E_INSTANT);
    rowLayout(m_pStopRow)->setContentsMargins(15, 0, 15, 0);
    rowLayout(m_pStopRow)->setSpacing(-1);
    rowLayout(m_pStopRow)->addWidget(m_pFinish, 0, Qt::AlignLeft);
    rowLayout(m_pStopRow)->addWidget(m_pFade, 0, Qt::AlignHCenter);
    rowLayout(m_pStopRow)->addWidget(m_pInstant, 0, Qt::AlignRight);

    // The tempo is typed (whole beats per minute) or picked from the tempos that fit the loop.
    m_pTempoRow = row(QStringLiteral("JOptionViewWidgetTempo"), m_pMainWidget);
    m_pTempo = new QLineEdit(m_pTempoRow);
    m_pTempo->setObjectName(QStringLiteral("JOptionViewLineEditTempo"));
    // Any number is accepted while typing, so that one out of range reaches the range message.
    m_pTempo->setValidator(new QIntValidator(0, 9999, m_pTempo));
    m_pTempo->setMaximumWidth(60);
    rowLayout(m_pTempoRow)->addWidget(new QLabel(tr("Native Tempo"), m_pTempoRow));
    rowLayout(m_pTempoRow)->addSpacing(20);
    rowLayout(m_pTempoRow)->addWidget(m_pTempo);
    rowLayout(m_pTempoRow)->addStretch();
    m_pCandidates = new JTempoCandidateList(m_pMainWidget);

    m_pTimeSigRow = row(QStringLiteral("JOptionViewWidgetTimeSig"), m_pMainWidget);
    m_pTimeSig = new QSpinBox(m_pTimeSigRow);
    m_pTimeSig->setObjectName(QStringLiteral("JOptionViewLineEditTempo"));
    // 0 is a loop without a measure: it shows empty and is never chosen.
    m_pTimeSig->setRange(0, kMaxBeatsPerMeasure);
    m_pTimeSig->setSpecialValueText(QStringLiteral(" "));
    m_pTimeSig->setMaximumWidth(48);
    // A typed number is one change when it is complete, not one per keystroke.
    m_pTimeSig->setKeyboardTracking(false);
    rowLayout(m_pTimeSigRow)->addWidget(new QLabel(tr("Time Signature"), m_pTimeSigRow));
    rowLayout(m_pTimeSigRow)->addSpacing(15);
    rowLayout(m_pTimeSigRow)->addWidget(m_pTimeSig);
    rowLayout(m_pTimeSigRow)->addSpacing(5);
    rowLayout(m_pTimeSigRow)->addStretch();

    m_pRepeatRow = row(QStringLiteral("JOptionViewWidgetRepeatMode"), m_pMainWidget);
    m_pSingle = new QPushButton(m_pRepeatRow);
    m_pSingle->setObjectName(QStringLiteral("JOptionViewPushButtonSingle"));
    m_pSingle->setToolTip(tr("Single"));
    m_pSingle->setCheckable(true);
    m_pSingle->setChecked(true);
    m_pSingle->setMaximumWidth(80);
    m_pLoop = new QPushButton(m_pRepeatRow);
    m_pLoop->setObjectName(QStringLiteral("JOptionViewPushButtonLoop"));
    m_pLoop->setToolTip(tr("Loop"));
    m_pLoop->setCheckable(true);
    m_pLoop->setMaximumWidth(80);
    m_pRepeatGroup = new QButtonGroup(m_pRepeatRow);
    m_pRepeatGroup->setExclusive(true);
    m_pRepeatGroup->addButton(m_pSingle, E_SINGLE);
    m_pRepeatGroup->addButton(m_pLoop, E_LOOP);
    rowLayout(m_pRepeatRow)->addWidget(m_pSingle);
    rowLayout(m_pRepeatRow)->addSpacing(5);
    rowLayout(m_pRepeatRow)->addWidget(m_pLoop);
    rowLayout(m_pRepeatRow)->addSpacing(5);

    m_pReverseRow = row(QStringLiteral("JOptionViewWidgetReverse"), m_pMainWidget);
    m_pReverse = new QPushButton(m_pReverseRow);
    m_pReverse->setObjectName(QStringLiteral("JOptionViewPushButtonReverse"));
    m_pReverse->setToolTip(tr("Reverse"));
    m_pReverse->setCheckable(true);
    m_pReverse->setMaximumWidth(80);
    rowLayout(m_pReverseRow)->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rowLayout(m_pReverseRow)->addWidget(m_pReverse);

    setWidget(m_pMainWidget);
    connect(
        m_pRhythm, &QComboBox::activated, this, &JOptionView::rhythmComboBoxChanged, Qt::UniqueConnection);
    connect(m_pStopGroup, &QButtonGroup::idClicked, this, &JOptionView::stopModeButtonClicked,
        Qt::UniqueConnection);
    connect(m_pRepeatGroup, &QButtonGroup::idClicked, this, &JOptionView::repeatModeButtonClicked,
        Qt::UniqueConnection);
    connect(
        m_pReverse, &QPushButton::clicked, this, &JOptionView::reverseButtonClicked, Qt::UniqueConnection);
    connect(m_pTimeSig, &QSpinBox::valueChanged, this, &JOptionView::timeSignatureValueChanged,
        Qt::UniqueConnection);
    connect(
        m_pTempo, &QLineEdit::editingFinished, this, &JOptionView::nativeTempoChanged, Qt::UniqueConnection);
    connect(m_pCandidates, &JTempoCandidateList::tempoPicked, this, &JOptionView::tempoPicked,
        Qt::UniqueConnection);
    setEnabled(false);
}

// The arrangement is chosen at the first placement; later moves of the dock keep it.
void JOptionView::dockLocationChanged(Qt::DockWidgetArea area)
{
    if (area == Qt::BottomDockWidgetArea)
        buildHorizontal();
    else if (area == Qt::RightDockWidgetArea)
        buildVertical();
}

void JOptionView::buildHorizontal()
{
    if (m_pMainWidget != nullptr)
        return;
    buildWidgets();
    m_eArrangement = Qt::Horizontal;
    auto* pBox = new QVBoxLayout(m_pMainWidget);
    pBox->setSpacing(15);
    pBox->setContentsMargins(15, 15, 15, 15);
    auto* pFirst = new QHBoxLayout;
    auto* pSecond = new QHBoxLayout;
    for (QHBoxLayout* pRow : {pFirst, pSecond}) {
        pRow->setContentsMargins(0, 0, 0, 0);
        pRow->setSpacing(10);
    }
    pFirst->addWidget(m_pReverseRow);
    pFirst->addWidget(m_pRhythmRow);
    pFirst->addWidget(m_pStopRow);
    pFirst->addStretch();
    pSecond->addWidget(m_pTempoRow);
    pSecond->addWidget(m_pCandidates);
    pSecond->addWidget(m_pTimeSigRow);
    pSecond->addWidget(m_pRepeatRow);
    pSecond->addStretch();
    pBox->addLayout(pFirst);
    pBox->addLayout(pSecond);
}

void JOptionView::buildVertical()
{
    if (m_pMainWidget != nullptr)
        return;
    buildWidgets();
    m_eArrangement = Qt::Vertical;
    auto* pBox = new QVBoxLayout(m_pMainWidget);
    pBox->setSpacing(15);
    pBox->setContentsMargins(15, 15, 15, 15);
    pBox->addWidget(m_pReverseRow);
    pBox->addWidget(m_pRhythmRow);
    pBox->addWidget(m_pStopRow);
    pBox->addWidget(m_pTempoRow);
    pBox->addWidget(m_pCandidates);
    pBox->addWidget(m_pTimeSigRow);
    pBox->addWidget(m_pRepeatRow);
    pBox->addStretch();
}

void JOptionView::resetWidgets()
{
    const QSignalBlocker rhythm(m_pRhythm);
    const QSignalBlocker timeSig(m_pTimeSig);
    const QSignalBlocker tempoField(m_pTempo);
    m_pRhythm->setCurrentIndex(-1);
    // Exclusive groups keep one button checked; unchecking needs them open for a moment.
    for (QButtonGroup* pGroup : {m_pStopGroup, m_pRepeatGroup}) {
        pGroup->setExclusive(false);
        for (QAbstractButton* pButton : pGroup->buttons()) {
            const QSignalBlocker block(pButton);
            pButton->setChecked(false);
        }
        pGroup->setExclusive(true);
    }
    {
        const QSignalBlocker block(m_pReverse);
        m_pReverse->setChecked(false);
    }
    m_pTempo->clear();
    m_pTimeSig->setValue(0);
    m_iLastStopMode = 0;
    m_iLastRepeat = 0;
    m_pCandidates->clearSource();
}

void JOptionView::updateUIComponents(stDeviceData* pLoopDetails, bool bIsInDevice)
{
    J_TRACE();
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
    const stLoop& loop = m_held->listLoops.first();
    m_iLibraryId = loop.iLibraryId;

    QString rhythmText = loop.strRhythmType;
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
    setTempoText(QString::number(static_cast<quint16>(loop.sBeatsPerMinute)));

    m_iLastRepeat = loop.bIsLoop ? E_LOOP : E_SINGLE;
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

    const int beatsPerBar = loop.sBeatsPerMeasure > 0 ? loop.sBeatsPerMeasure : 4;
    m_pCandidates->setSource(candidateFile(loop), beatsPerBar);
}

// The audio the tempos are worked out from: the library file, or a pedal loop's working copy
// once the waveform pane fetched it (remembered in the row's temppath).
QString JOptionView::candidateFile(const stLoop& loop) const
{
    QString path = loop.strTempPath;
    if (m_bInDevice && path.isEmpty() && loop.iLibraryId >= 0)
        path = looprows::read(loop.iLibraryId).value(QStringLiteral("temppath")).toString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    if (!m_bInDevice && QFileInfo(loop.strFilePath).isFile())
        return loop.strFilePath;
    return {};
}

void JOptionView::setTempoText(const QString& strText)
{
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

const stLoop* JOptionView::changeableLoop() const
{
    if (!m_held.has_value() || m_held->listLoops.size() != 1)
        return nullptr;
    return &m_held->listLoops.first();
}

void JOptionView::pushChange(QObject* pWidget, E_OPTION_VIEW_ID eOption, int iOld, int iNew,
    const QString& strNewText, const QString& strOldText)
{
    const stLoop* pLoop = changeableLoop();
    if (m_pUndoStack.isNull() || pLoop == nullptr)
        return;
    auto command = std::make_unique<JOptionViewCommand>(
        pWidget, eOption, iOld, iNew, m_iLibraryId, &*m_held, m_bInDevice);
    if (eOption == E_OPTION_NATIVE_TEMPO)
        command->setTextForTempo(strNewText, strOldText);
    // A changed loop is a new patch; a list slot keeps the identity of the loop it refers to.
    if (pLoop->bInLibrary || m_bInDevice) {
        QString uuid;
        generateUuid(uuid);
        command->setUuid(uuid, pLoop->strPatchGuid);
    }
    m_pUndoStack->push(command.release());
}

void JOptionView::rhythmComboBoxChanged(int iIndex)
{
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
    if (text != m_strTempo) {
        pushChange(m_pTempo, E_OPTION_NATIVE_TEMPO, -1, -1, text, m_strTempo);
        m_strTempo = text;
    }
    m_pTempo->clearFocus();
}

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
