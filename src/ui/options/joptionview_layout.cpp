// The options pane's widgets and its two arrangements.
#include "ui/options/joptionview.h"

#include "core/rhythm.h"
#include "ui/options/jtempocandidatelist.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Makes an empty child widget with a horizontal layout that has zero margins and zero spacing,
// named by strName; rowLayout relies on this layout being a QHBoxLayout.
QWidget* row(const QString& strName, QWidget* pParent)
{
    auto* pRow = new QWidget(pParent);
    pRow->setObjectName(strName);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    return pRow;
}

// The static_cast holds only for widgets made by row(), whose layout is always a QHBoxLayout.
QHBoxLayout* rowLayout(QWidget* pRow)
{
    return static_cast<QHBoxLayout*>(pRow->layout());
}

} // namespace

// Creates every field, its row and its signal connections once. buildHorizontal and buildVertical
// call it behind their m_pMainWidget guard and then place the rows. All rows are children of
// m_pMainWidget, so they are deleted with it.
void JOptionView::buildWidgets()
{
    m_pMainWidget = new QWidget(this);
    m_pMainWidget->setObjectName(QStringLiteral("JOptionViewWidgetMain"));

    m_pRhythmRow = row(QStringLiteral("JOptionViewWidgetRhythm"), m_pMainWidget);
    m_pRhythm = new QComboBox(m_pRhythmRow);
    m_pRhythm->setObjectName(QStringLiteral("JOptionViewComboBoxRhythm"));
    // The items follow gAppRhythmList in order, so a combo index is a position in that list; the
    // command maps an index back to a name through the same list.
    m_pRhythm->addItems(gAppRhythmList);
    // Narrow enough for a small screen; the list that opens shows the names whole.
    m_pRhythm->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pRhythm->setMinimumContentsLength(8);
    m_pRhythm->setMinimumHeight(21);
    // Each field is named by its label, for the screen reader too.
    m_pRhythm->setAccessibleName(tr("Rhythm Type"));
    rowLayout(m_pRhythmRow)->addWidget(new QLabel(m_pRhythm->accessibleName(), m_pRhythmRow));
    rowLayout(m_pRhythmRow)->addSpacing(8);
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
    // These ids are what idClicked hands to stopModeButtonClicked, and what the command turns into
    // stored text through buttonText.
    m_pStopGroup->addButton(m_pFinish, E_BUTTON_FINISH);
    m_pStopGroup->addButton(m_pFade, E_BUTTON_FADE);
    m_pStopGroup->addButton(m_pInstant, E_BUTTON_INSTANT);
    rowLayout(m_pStopRow)->setContentsMargins(0, 0, 0, 0);
    // A negative spacing makes the layout take its spacing from the style instead of the zero set
    // in row().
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
    m_pTempo->setAccessibleName(tr("Native Tempo"));
    rowLayout(m_pTempoRow)->addWidget(new QLabel(m_pTempo->accessibleName(), m_pTempoRow));
    rowLayout(m_pTempoRow)->addSpacing(20);
    rowLayout(m_pTempoRow)->addWidget(m_pTempo);
    rowLayout(m_pTempoRow)->addStretch();
    // The candidate list gets no row of its own; each arrangement places it directly after the
    // tempo row.
    m_pCandidates = new JTempoCandidateList(m_pMainWidget);
    m_pCandidates->setAccessibleName(tr("Tempos that fit the loop"));

    m_pTimeSigRow = row(QStringLiteral("JOptionViewWidgetTimeSig"), m_pMainWidget);
    m_pTimeSig = new QSpinBox(m_pTimeSigRow);
    m_pTimeSig->setObjectName(QStringLiteral("JOptionViewLineEditTempo"));
    // 0 is a loop without a measure: it shows empty and is never chosen.
    m_pTimeSig->setRange(0, kMaxBeatsPerMeasure);
    m_pTimeSig->setSpecialValueText(QStringLiteral(" "));
    m_pTimeSig->setMaximumWidth(48);
    // A typed number is one change when it is complete, not one per keystroke.
    m_pTimeSig->setKeyboardTracking(false);
    m_pTimeSig->setAccessibleName(tr("Time Signature"));
    rowLayout(m_pTimeSigRow)->addWidget(new QLabel(m_pTimeSig->accessibleName(), m_pTimeSigRow));
    rowLayout(m_pTimeSigRow)->addSpacing(15);
    rowLayout(m_pTimeSigRow)->addWidget(m_pTimeSig);
    rowLayout(m_pTimeSigRow)->addSpacing(5);
    rowLayout(m_pTimeSigRow)->addStretch();

    m_pRepeatRow = row(QStringLiteral("JOptionViewWidgetRepeatMode"), m_pMainWidget);
    m_pSingle = new QPushButton(m_pRepeatRow);
    m_pSingle->setObjectName(QStringLiteral("JOptionViewPushButtonSingle"));
    m_pSingle->setToolTip(tr("Single"));
    m_pSingle->setAccessibleName(m_pSingle->toolTip()); // a picture only: the screen reader reads its tip
    m_pSingle->setCheckable(true);
    // Single starts checked, so the repeat group shows a choice before any loop is loaded.
    m_pSingle->setChecked(true);
    m_pSingle->setMaximumWidth(80);
    m_pLoop = new QPushButton(m_pRepeatRow);
    m_pLoop->setObjectName(QStringLiteral("JOptionViewPushButtonLoop"));
    m_pLoop->setToolTip(tr("Loop"));
    m_pLoop->setAccessibleName(m_pLoop->toolTip()); // a picture only: the screen reader reads its tip
    m_pLoop->setCheckable(true);
    m_pLoop->setMaximumWidth(80);
    m_pRepeatGroup = new QButtonGroup(m_pRepeatRow);
    m_pRepeatGroup->setExclusive(true);
    m_pRepeatGroup->addButton(m_pSingle, E_BUTTON_SINGLE);
    m_pRepeatGroup->addButton(m_pLoop, E_BUTTON_LOOP);
    rowLayout(m_pRepeatRow)->addWidget(m_pSingle);
    rowLayout(m_pRepeatRow)->addSpacing(5);
    rowLayout(m_pRepeatRow)->addWidget(m_pLoop);
    rowLayout(m_pRepeatRow)->addSpacing(5);

    m_pReverseRow = row(QStringLiteral("JOptionViewWidgetReverse"), m_pMainWidget);
    m_pReverse = new QPushButton(m_pReverseRow);
    m_pReverse->setObjectName(QStringLiteral("JOptionViewPushButtonReverse"));
    m_pReverse->setToolTip(tr("Reverse"));
    m_pReverse->setAccessibleName(m_pReverse->toolTip()); // a picture only: the screen reader reads its tip
    m_pReverse->setCheckable(true);
    m_pReverse->setMaximumWidth(80);
    // The expanding spacer pushes the reverse button to the row's right edge.
    rowLayout(m_pReverseRow)->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rowLayout(m_pReverseRow)->addWidget(m_pReverse);

    // The dock takes the main widget as its content; the widget's layout is added afterwards by
    // the arrangement that called this.
    setWidget(m_pMainWidget);
    // activated, idClicked and clicked fire only on user action, so a command that sets these
    // widgets does not feed back into a new command. UniqueConnection keeps a second call from
    // connecting the slots twice.
    connect(
        m_pRhythm, &QComboBox::activated, this, &JOptionView::rhythmComboBoxChanged, Qt::UniqueConnection);
    connect(m_pStopGroup, &QButtonGroup::idClicked, this, &JOptionView::stopModeButtonClicked,
        Qt::UniqueConnection);
    connect(m_pRepeatGroup, &QButtonGroup::idClicked, this, &JOptionView::repeatModeButtonClicked,
        Qt::UniqueConnection);
    connect(
        m_pReverse, &QPushButton::clicked, this, &JOptionView::reverseButtonClicked, Qt::UniqueConnection);
    // valueChanged also fires on a programmatic setValue, which is why resetWidgets and the
    // command block the spin box's signals around it.
    connect(m_pTimeSig, &QSpinBox::valueChanged, this, &JOptionView::timeSignatureValueChanged,
        Qt::UniqueConnection);
    // editingFinished fires on Return or when the field loses focus, and only when the validator
    // accepts the text.
    connect(
        m_pTempo, &QLineEdit::editingFinished, this, &JOptionView::nativeTempoChanged, Qt::UniqueConnection);
    connect(m_pCandidates, &JTempoCandidateList::tempoPicked, this, &JOptionView::tempoPicked,
        Qt::UniqueConnection);
    // The pane starts disabled; nothing in this file enables it again.
    setEnabled(false);
}

// The arrangement is chosen at the first placement; later moves of the dock keep it.
void JOptionView::dockLocationChanged(Qt::DockWidgetArea area)
{
    // The top and left areas build nothing, so a pane first placed there stays empty until it
    // reaches the bottom or right area.
    if (area == Qt::BottomDockWidgetArea)
        buildHorizontal();
    else if (area == Qt::RightDockWidgetArea)
        buildVertical();
}

void JOptionView::buildHorizontal()
{
    // m_pMainWidget also serves as the built flag that isArranged reads.
    if (m_pMainWidget != nullptr)
        return;
    buildWidgets();
    m_eArrangement = Qt::Horizontal;
    // Two stacked rows: reverse, rhythm and stop mode first, then tempo, its candidates, time
    // signature and repeat. Each row ends in a stretch so that the fields keep to the left.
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
    // A single column in the same order as the horizontal rows, with a final stretch that holds
    // the fields at the top.
    auto* pBox = new QVBoxLayout(m_pMainWidget);
    pBox->setSpacing(15);
    // Narrow margins: on a small screen the pane leaves the table its room.
    pBox->setContentsMargins(10, 10, 10, 10);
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
    // Blocks the three fields whose change signals could fire during these programmatic changes,
    // so clearing the pane pushes no command.
    const QSignalBlocker rhythm(m_pRhythm);
    const QSignalBlocker timeSig(m_pTimeSig);
    const QSignalBlocker tempoField(m_pTempo);
    // Index -1 leaves the combo showing no rhythm.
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
    // 0 is below every real measure and shows as the blank special value text.
    m_pTimeSig->setValue(0);
    // The remembered stop and repeat choices go back to 0 along with their buttons; the other
    // remembered values are left as they were.
    m_iLastStopMode = 0;
    m_iLastRepeat = 0;
    // clearSource is called so the candidate list no longer works from the previous loop.
    m_pCandidates->clearSource();
}
