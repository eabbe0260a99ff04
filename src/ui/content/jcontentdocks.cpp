/*
 * Builds the content pane's inner QMainWindow with two movable docks, top and bottom, each holding
 * a loop table and its SQL model over the library's loops table. build returns a JContentDocks
 * value that only points at the widgets; their Qt parents keep them alive with the pane. The
 * second dock starts hidden, and showSplit shows or hides it to switch between split and single
 * view. modelOf maps a view back to its model.
 */
#include "ui/content/jcontentdocks.h"

#include "library/jdatabasemanager.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtableview.h"
#include "ui/tables/styleditemdelegate.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QVBoxLayout>

namespace {
// Every table gets the same look and behaviour: whole-row extended selection, sorting by header
// click, drops accepted, and 20-pixel rows without a grid.
void setUpView(JTableView* pView)
{
    pView->setObjectName(QStringLiteral("JContentViewTableView"));
    pView->setAccessibleName(QCoreApplication::translate("JContentView", "Loops"));
    pView->setSortingEnabled(true);
    pView->setItemDelegate(new StyledItemDelegate(pView));
    pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pView->setDropIndicatorShown(true);
    pView->setAcceptDrops(true);
    pView->verticalHeader()->hide();
    pView->setAlternatingRowColors(true);
    QHeaderView* pHeader = pView->horizontalHeader();
    // Columns cannot be narrowed below 70 pixels, and the last one stretches to fill the width.
    pHeader->setMinimumSectionSize(70);
    pHeader->setObjectName(QStringLiteral("JContentViewHeaderView"));
    pHeader->setStretchLastSection(true);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pView->verticalHeader()->setDefaultSectionSize(20);
    pView->verticalHeader()->setMinimumSectionSize(20);
    pView->setShowGrid(false);
}

// pView and pModel are out-parameters, so the caller's members are filled in place.
QDockWidget* makeDock(QMainWindow* pWindow, QWidget* pPane, JDatabaseManager* pLibrary, JTableView*& pView,
    JSqlTableModel*& pModel, const QString& strName)
{
    auto* pDock = new QDockWidget(pWindow);
    pDock->setObjectName(strName);
    auto* pContainer = new QWidget(pDock);
    auto* pBox = new QVBoxLayout(pContainer);
    pBox->setContentsMargins(0, 0, 0, 0);
    pBox->setSpacing(0);
    pView = new JTableView(pContainer);
    pModel = new JSqlTableModel(pPane, pLibrary, pView);
    setUpView(pView);
    // With OnFieldChange each edited cell is written to the database as soon as it changes.
    pModel->setEditStrategy(QSqlTableModel::OnFieldChange);
    pModel->setTable(QStringLiteral("loops"));
    pView->setModel(pModel);
    pBox->addWidget(pView);
    pDock->setWidget(pContainer);
    pDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    // Only moving is allowed, so neither table can be closed or torn off into a window of its own.
    pDock->setFeatures(QDockWidget::DockWidgetMovable);
    return pDock;
}
} // namespace

JContentDocks JContentDocks::build(QWidget* pPane, JDatabaseManager* pLibrary)
{
    JContentDocks docks;
    docks.m_pWindow = new QMainWindow(pPane);
    // A main window is a top-level window unless told otherwise.
    docks.m_pWindow->setWindowFlags(Qt::Widget);
    docks.m_pWindow->setObjectName(QStringLiteral("JMainWindow"));
    // Nesting lets the user place docks beside each other within one area.
    docks.m_pWindow->setDockNestingEnabled(true);
    auto* pLayout = new QHBoxLayout(pPane);
    // Without margins the inner window fills the whole pane.
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(docks.m_pWindow);

    docks.m_pFirstDock = makeDock(docks.m_pWindow, pPane, pLibrary, docks.m_pFirstView, docks.m_pFirstModel,
        QStringLiteral("JContentViewFirstDock"));
    docks.m_pSecondDock = makeDock(docks.m_pWindow, pPane, pLibrary, docks.m_pSecondView,
        docks.m_pSecondModel, QStringLiteral("JContentViewSecondDock"));
    docks.m_pWindow->addDockWidget(Qt::TopDockWidgetArea, docks.m_pFirstDock);
    docks.m_pWindow->addDockWidget(Qt::BottomDockWidgetArea, docks.m_pSecondDock);
    // The pane opens in single view.
    docks.m_pSecondDock->hide();
    return docks;
}

JSqlTableModel* JContentDocks::modelOf(const JTableView* pView) const
{
    if (pView == nullptr)
        return nullptr;
    if (pView == m_pFirstView)
        return m_pFirstModel;
    if (pView == m_pSecondView)
        return m_pSecondModel;
    // A view other than the two gets its own model, cast; the cast yields null when that model is
    // no JSqlTableModel.
    return qobject_cast<JSqlTableModel*>(pView->model());
}

void JContentDocks::showSplit(bool bSplit)
{
    if (bSplit) {
        m_pFirstDock->show();
        m_pSecondDock->show();
    } else {
        // Single view hides only the second dock; the first is left as it is, while split view
        // shows it too.
        m_pSecondDock->hide();
    }
}
