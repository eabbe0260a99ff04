/*
 * Builds a prompt from three stacked parts: a filled panel with an icon and wrapping text, a
 * column of radio choices, and a right-aligned row of push buttons. A clicked push button records
 * itself and closes the dialog. A checked radio button records itself as the choice, so the caller
 * reads both after the dialog returns. The dialog and its text label go to boxtextfit::grow when
 * it is shown and on every later resize while it is visible.
 */
#include "ui/widgets/jpromptdialog.h"

#include "ui/widgets/boxtextfit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

JPromptDialog::JPromptDialog(QWidget* pParent, Qt::WindowFlags flags)
    : QDialog(pParent, flags)
{
    setObjectName(QStringLiteral("JPromptDialog"));
    // Wide enough that a one-sentence question stays on one line.
    setMinimumWidth(380);
    m_pLayout = new QVBoxLayout(this);
    // No side or top margin, so the coloured panel reaches the dialog's edges; the bottom 10 keeps
    // the buttons off the frame.
    m_pLayout->setContentsMargins(0, 0, 0, 10);
    m_pLayout->setSpacing(0);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("JPromptDialogPanel"));
    // The message on the fields' colour, the buttons below on the window's.
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    m_pIconLabel = new QLabel(panel);
    m_pTextLabel = new QLabel(panel);
    m_pTextLabel->setWordWrap(true);
    row->addWidget(m_pIconLabel, 0, Qt::AlignLeft);
    // Aligned by the label itself: a layout alignment would squeeze the wrapping text to a guess.
    m_pTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_pTextLabel, 1);
    m_pLayout->addWidget(panel);

    m_pLayout->addSpacing(10);
    m_pChoicesLayout = new QVBoxLayout();
    m_pChoicesLayout->setContentsMargins(10, 0, 10, 0);
    m_pChoicesLayout->setSpacing(5);
    m_pLayout->addLayout(m_pChoicesLayout);

    m_pLayout->addSpacing(10);
    m_pButtonLayout = new QHBoxLayout();
    m_pButtonLayout->setSpacing(10);
    // The expanding spacer at index 0 pushes the buttons right, and the fixed 10-pixel spacer at
    // index 1 keeps them off the right edge. Buttons are inserted at index 1, so adding "OK" then
    // "Cancel" gives [stretch, Cancel, OK, 10px].
    m_pButtonLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pButtonLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLayout->addLayout(m_pButtonLayout);
}

void JPromptDialog::setIcon(QMessageBox::Icon eIcon)
{
    // The default covers any enum value the switch does not name.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (eIcon) {
    case QMessageBox::NoIcon:
        m_pIconLabel->clear();
        return;
    case QMessageBox::Information:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case QMessageBox::Warning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    }
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_pIconLabel->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
}

void JPromptDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Runs after QDialog's show, once the label has its real width.
    boxtextfit::grow(this, m_pTextLabel);
}

// Narrower, the text wraps into more lines: the dialog keeps room for all of them.
void JPromptDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // A resize that arrives while grow is running skips it instead of calling it again, and
    // nothing runs before the dialog is first shown.
    if (m_bGrowing || !isVisible())
        return;
    m_bGrowing = true;
    boxtextfit::grow(this, m_pTextLabel);
    m_bGrowing = false;
}

void JPromptDialog::setText(const QString& strText)
{
    m_pTextLabel->setText(strText);
}

QAbstractButton* JPromptDialog::insertPushButton(const QString& strText)
{
    auto* button = new QPushButton(strText, this);
    // At least the usual width, and as wide as its words need (a longer label or language).
    button->setMinimumWidth(kButtonWidth);
    m_pButtonLayout->insertWidget(1, button);
    connect(button, &QPushButton::clicked, this, &JPromptDialog::onPushButtonClicked);
    return button;
}

QAbstractButton* JPromptDialog::addChoice(const QString& strText, bool bChecked)
{
    auto* radio = new QRadioButton(strText, this);
    m_pChoicesLayout->addWidget(radio);
    // Connected before setChecked, so an initially checked choice is recorded. Radio buttons
    // sharing this parent uncheck each other.
    connect(radio, &QRadioButton::toggled, this, &JPromptDialog::onRadioButtonToggled);
    if (bChecked)
        radio->setChecked(true);
    return radio;
}

void JPromptDialog::onPushButtonClicked()
{
    // The sender is the clicked button. Closing from the title bar leaves this null.
    m_pClickedButton = qobject_cast<QAbstractButton*>(sender());
    close();
}

void JPromptDialog::onRadioButtonToggled(bool bChecked)
{
    // The false signal from the choice being unchecked is ignored, so the recorded choice follows
    // the one now checked.
    if (bChecked)
        m_pCheckedChoice = qobject_cast<QAbstractButton*>(sender());
}
