/*
 * Builds the contents of the synchronization dialog: an explanation, then for each pedal memory a
 * check box with its reason label beside it and a JSynchDialogWidget table, then OK and Cancel.
 * The tables' signals are wired before the tables are built, and each table is told the other
 * memory's listing so it can warn about names found on both. A memory's box forwards user clicks
 * to its table, and the table can disable the box. OK, Cancel and a removed device all end the
 * QDialog that holds the widget; the flow reads the tables afterwards.
 */
#include "ui/sync/jsynchmaindialogwidget.h"

#include "core/logging.h"
#include "ui/services/jshellevents.h"
#include "ui/services/jshellservices.h"
#include "ui/sync/jsynchdialogwidget.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Only keeps the library; nothing is built until initializeUIComponents.
JSynchMainDialogWidget::JSynchMainDialogWidget(QWidget* pParent, JDatabaseManager& library)
    : QWidget(pParent)
    , m_library(library)
{
}

JSynchMainDialogWidget::~JSynchMainDialogWidget() = default;

void JSynchMainDialogWidget::initializeUIComponents(
    const stDeviceData* pInternal, const stDeviceData* pExternal)
{
    J_TRACE();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(0);

    m_pLabel = new QLabel(tr("The following loops are available to be added to your library. Please select "
                             "the options you would like to take for each loop."),
        this);
    m_pLabel->setWordWrap(true);
    layout->addWidget(m_pLabel);
    layout->addSpacing(15);

    m_pInternalBox = new QCheckBox(tr("Internal"), this);
    // Both boxes start checked, matching each table's default of taking part.
    m_pInternalBox->setChecked(true);
    m_pInternal = new JSynchDialogWidget(this, m_library);
    m_pExternalBox = new QCheckBox(tr("External"), this);
    m_pExternalBox->setChecked(true);
    m_pExternal = new JSynchDialogWidget(this, m_library);

    // Connected before the tables are built: an empty table disables its box while it is built.
    for (JSynchDialogWidget* table : {m_pInternal, m_pExternal}) {
        connect(table, &JSynchDialogWidget::disableIntOrExtButton, this,
            &JSynchMainDialogWidget::onDisableIntOrExtButton);
        connect(table, &JSynchDialogWidget::loopRenamed, this, &JSynchMainDialogWidget::loopRenamed);
    }
    // clicked, not toggled: only the user's clicks reach the table, not the box being set from
    // code.
    connect(m_pInternalBox, &QCheckBox::clicked, m_pInternal, &JSynchDialogWidget::onClickInternalOrExternal);
    connect(m_pExternalBox, &QCheckBox::clicked, m_pExternal, &JSynchDialogWidget::onClickInternalOrExternal);
    m_pInternal->initializeUIComponents(pInternal, true);
    m_pExternal->initializeUIComponents(pExternal, false);
    // Each table warns about names the other memory holds as well.
    m_pInternal->setSynchDataForIntOrExt(m_pExternal->hasListing() ? &m_pExternal->listing() : nullptr);
    m_pExternal->setSynchDataForIntOrExt(m_pInternal->hasListing() ? &m_pInternal->listing() : nullptr);

    for (const auto& [pBox, pTable] :
        {std::pair {m_pInternalBox, m_pInternal}, std::pair {m_pExternalBox, m_pExternal}}) {
        // The memory's box, and beside it why its loops are offered.
        auto* heading = new QHBoxLayout();
        heading->setContentsMargins(0, 0, 0, 0);
        heading->setSpacing(15);
        heading->addWidget(pBox);
        // Stretch 1 gives the reason label all the width the box leaves.
        heading->addWidget(pTable->reasonLabel(), 1);
        pTable->reasonLabel()->show();
        layout->addLayout(heading);
        // A table with a listing stretches; one without stays at its own size, so the other table
        // gets the height.
        layout->addWidget(pTable, pTable->hasListing() ? 1 : 0);
        // Spacing only between the internal block and the external one.
        if (pTable == m_pInternal)
            layout->addSpacing(20);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(15);
    buttons->setContentsMargins(15, 0, 0, 0);
    buttons->addStretch(1);
    m_pOk = new QPushButton(tr("OK"), this);
    m_pOk->setObjectName(QStringLiteral("JSynchDialogWidgetPushButtonOk"));
    m_pOk->setMinimumWidth(100);
    // Neither default nor focusable, so pressing Enter while editing a loop name does not accept
    // the dialog and apply the choices.
    m_pOk->setDefault(false);
    m_pOk->setAutoDefault(false);
    m_pOk->setFocusPolicy(Qt::NoFocus);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("JSynchDialogWidgetPushButtonCancel"));
    m_pCancel->setMinimumWidth(100);
    m_pCancel->setAutoDefault(false);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    buttons->addSpacing(15);
    layout->addLayout(buttons);
    layout->addSpacing(5);

    connect(m_pOk, &QPushButton::clicked, this, &JSynchMainDialogWidget::onClickOk);
    connect(m_pCancel, &QPushButton::clicked, this, &JSynchMainDialogWidget::onClickCancel);
    // A pedal pulled out while the user decides: nothing is applied.
    if (JShellServices* pServices = JShellServices::current())
        connect(
            pServices->events(), &JShellEvents::deviceRemoved, this, &JSynchMainDialogWidget::onClickCancel);
}

void JSynchMainDialogWidget::done(int iResult)
{
    // Does nothing when the top-level window is not a QDialog, e.g. when the widget is shown on
    // its own.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(iResult);
}

void JSynchMainDialogWidget::onClickOk()
{
    J_TRACE();
    done(QDialog::Accepted);
}

void JSynchMainDialogWidget::onClickCancel()
{
    J_TRACE();
    done(QDialog::Rejected);
}

void JSynchMainDialogWidget::onDisableIntOrExtButton(bool bDisable, bool bIsInternal)
{
    // The box is null before initializeUIComponents has created it.
    QCheckBox* box = bIsInternal ? m_pInternalBox : m_pExternalBox;
    if (box != nullptr)
        box->setEnabled(!bDisable);
}
