/*
 * Paints and edits the cells of a loop table. Cells outside the rating column are drawn by the
 * base delegate without a focus frame. The rating column is painted by JStarRating over the
 * selection colour and is set by a left click, which writes through the model and then reselects
 * the loop by its id. Genre cells get a combo box filled from genres(), name cells get a line edit
 * checked against nameExpression(), and other columns fall back to the base editors.
 */
#include "ui/tables/jloopdelegate.h"

#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jstarrating.h"
#include "ui/tables/jtablecolumns.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTableView>

JLoopDelegate::JLoopDelegate(QObject* pParent, QTableView* pView)
    : QItemDelegate(pParent)
    , m_pView(pView)
{
}

const QStringList& JLoopDelegate::genres()
{
    static const QStringList list {
        QStringLiteral("Unspecified"),
        QStringLiteral("Alternative"),
        QStringLiteral("Blues"),
        QStringLiteral("Country"),
        QStringLiteral("Folk"),
        QStringLiteral("Funk"),
        QStringLiteral("Fusion"),
        QStringLiteral("Hip Hop"),
        QStringLiteral("Jazz"),
        QStringLiteral("Latin"),
        QStringLiteral("Metal"),
        QStringLiteral("New Age"),
        QStringLiteral("Rock"),
        QStringLiteral("Pop"),
        QStringLiteral("R&B"),
        QStringLiteral("Techno"),
    };
    return list;
}

const QRegularExpression& JLoopDelegate::nameExpression()
{
    // The anchors make the pattern match the whole text, so the validator refuses text longer than
    // 30 characters or containing any other character; an empty text matches.
    static const QRegularExpression expression(
        QStringLiteral(R"(^[A-Za-z0-9 ~`!@#\$%\^&()\[\]\{\}\-_,.;]{0,30}$)"));
    return expression;
}

void JLoopDelegate::paint(
    QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != iRatingColumn) {
        QStyleOptionViewItem plain(option);
        // Dropping the focus state keeps the base delegate from drawing a focus rectangle in the
        // cell.
        plain.state &= ~QStyle::State_HasFocus;
        QItemDelegate::paint(pPainter, plain, index);
        return;
    }
    if ((option.state & QStyle::State_Selected) != 0) {
        // The highlight's colour group follows the item: disabled when it is not enabled, inactive
        // when its window is not active, otherwise active.
        QPalette::ColorGroup group = QPalette::Active;
        if ((option.state & QStyle::State_Enabled) == 0)
            group = QPalette::Disabled;
        else if ((option.state & QStyle::State_Active) == 0)
            group = QPalette::Inactive;
        pPainter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    }
    bool bEmptySlot = false;
    // An empty list or pedal slot is only known through JSqlTableModel; under any other model the
    // stars are drawn as for a filled row.
    if (const auto* pModel = qobject_cast<const JSqlTableModel*>(index.model()))
        bEmptySlot = pModel->rowKind(index.row()).isEmptySlot();
    JStarRating(index.data(Qt::DisplayRole).toInt()).paint(pPainter, option.rect, bEmptySlot);
}

QSize JLoopDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    // The view's own row and column sizes apply.
    return QSize();
}

bool JLoopDelegate::editorEvent(
    QEvent* pEvent, QAbstractItemModel* pModel, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() == iRatingColumn && pEvent->type() == QEvent::MouseButtonPress) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::LeftButton) {
            // starsAt takes the pointer's x measured from the cell's left edge; when it gives no
            // count, the click sets nothing.
            const int x = pMouse->position().toPoint().x() - option.rect.left();
            if (const std::optional<int> stars = JStarRating::starsAt(x)) {
                auto* pTable = qobject_cast<JSqlTableModel*>(pModel);
                // The rows are read again after the edit and, sorted by rating, the loop moves:
                // it is found again by its id, never by its old row number.
                const int id
                    = pTable != nullptr ? pTable->rawValue(index.row(), QStringLiteral("id")).toInt() : -1;
                pModel->setData(index, *stars, Qt::EditRole);
                if (pTable != nullptr && m_pView != nullptr) {
                    const int row = pTable->rowOfId(id);
                    if (row >= 0)
                        m_pView->selectRow(row);
                }
            }
        }
    }
    // The press goes on to the base delegate in every case, so the base handling still runs after
    // a rating is set.
    return QItemDelegate::editorEvent(pEvent, pModel, option, index);
}

QWidget* JLoopDelegate::createEditor(
    QWidget* pParent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == iGenreColumn) {
        auto* pCombo = new QComboBox(pParent);
        pCombo->setFrame(false);
        // Sixteen visible items is the length of genres(), so the whole list opens without
        // scrolling.
        pCombo->setMaxVisibleItems(16);
        pCombo->addItems(genres());
        return pCombo;
    }
    if (index.column() == iNameColumn) {
        auto* pEdit = new QLineEdit(pParent);
        // The validator is parented to the edit, so it goes with the editor.
        pEdit->setValidator(new QRegularExpressionValidator(nameExpression(), pEdit));
        return pEdit;
    }
    return QItemDelegate::createEditor(pParent, option, index);
}

void JLoopDelegate::setEditorData(QWidget* pEditor, const QModelIndex& index) const
{
    if (index.column() == iGenreColumn) {
        if (auto* pCombo = qobject_cast<QComboBox*>(pEditor)) {
            const int found = pCombo->findText(
                index.data(Qt::DisplayRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            // The stored text is matched exactly and with case; a genre not in the list opens the
            // editor at the first entry.
            pCombo->setCurrentIndex(found < 0 ? 0 : found);
            return;
        }
    }
    QItemDelegate::setEditorData(pEditor, index);
}

void JLoopDelegate::setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const
{
    if (index.column() == iGenreColumn) {
        if (auto* pCombo = qobject_cast<QComboBox*>(pEditor)) {
            // The genre is stored as the entry's text, not as its index.
            pModel->setData(index, pCombo->currentText(), Qt::EditRole);
            return;
        }
    }
    if (index.column() == iNameColumn) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pEditor)) {
            // An empty name would leave a loop nobody can find: keep the old one.
            if (!pEdit->text().isEmpty())
                pModel->setData(index, pEdit->text(), Qt::EditRole);
            return;
        }
    }
    QItemDelegate::setModelData(pEditor, pModel, index);
}
