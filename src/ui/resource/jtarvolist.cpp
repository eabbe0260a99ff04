/*
 * One row of the resource pane: either the fixed library entry or a list entry that can be
 * renamed, recoloured, copied, deleted and dragged. Selection works as a broadcast: each press
 * emits mousePressed, and every entry's onMousePressed() decides whether to select itself or to
 * commit its rename and deselect. A rename shows a line edit over the hidden label. The label
 * stays the stored name, and renamed() fires only when a committed edit changes it. Copy and
 * delete are only requested through signals.
 */
#include "ui/resource/jtarvolist.h"

#include "core/logging.h"
#include "ui/resource/jtarvolistmime.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyleOption>

// Seven colours. Colour codes index this list and wrap modulo its size.
const QStringList JTarvoList::lstStrColors {QStringLiteral("rgb(102,0,255)"),
    QStringLiteral("rgb(153,51,255)"), QStringLiteral("rgb(0,102,255)"), QStringLiteral("rgb(0,153,204)"),
    QStringLiteral("rgb(255,204,0)"), QStringLiteral("rgb(255,153,0)"), QStringLiteral("rgb(204,0,0)")};

int JTarvoList::m_iAutoColorCode = 0;

void JTarvoList::advanceAutoColorCode()
{
    // Example: code 6 is the last index, so advancing gives (6 + 1) % 7 = 0.
    m_iAutoColorCode = (m_iAutoColorCode + 1) % static_cast<int>(lstStrColors.size());
}

namespace {
const QString kNormal = QStringLiteral("QWidget{border: none; background: none;}");
// The tables' selection colour, white text on it; hover a step lighter than the pane.
const QString kSelected = QStringLiteral("QWidget{border: none; background: rgb(47, 110, 168);} "
                                         "QLabel{color: white;}");
const QString kHover = QStringLiteral("QWidget{border: none; background: rgb(51, 65, 86);} ");
} // namespace

JTarvoList::JTarvoList(QWidget* pParent, Qt::WindowFlags flags, bool bLibrary)
    : QWidget(pParent, flags)
    , m_bLibrary(bLibrary)
    , m_iColorCode(m_iAutoColorCode)
{
    setObjectName(QStringLiteral("JTarvoList"));
    setFocusPolicy(Qt::StrongFocus);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("JTarvoListHBoxLayoutMain"));
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(10);
    m_pLayout->setAlignment(Qt::AlignLeft);
    m_pLabel = new QLabel(this);
    if (m_bLibrary) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("JResourceViewLabelLibraryIcon"));
        // Drawn at twice its size, shown at 24 px: sharp on scaled screens too.
        QPixmap picture(QStringLiteral(":/images/Resource/library_icon.png"));
        // A pixel ratio of 2 makes the pixmap's logical size half its pixel size.
        picture.setDevicePixelRatio(2.0);
        icon->setPixmap(picture);
        m_pLayout->addWidget(icon);
        m_pLabel->setObjectName(QStringLiteral("JResourceViewLabelLibrary"));
        m_pLabel->setMinimumHeight(20);
        m_pLabel->setText(tr("Library"));
        setAccessibleName(m_pLabel->text());
        m_pLayout->addWidget(m_pLabel);
    } else {
        m_pLabel->setObjectName(QStringLiteral("JTarvoListLabelName"));
        m_pLabel->setText(QStringLiteral("NewTarvoList"));
        m_pColorButton = new QPushButton(this);
        m_pColorButton->setObjectName(QStringLiteral("JTarvoListButtonColor"));
        m_pColorButton->setFixedSize(8, 24);
        m_pColorButton->setFlat(true);
        m_pColorButton->setAutoExclusive(true);
        m_pColorButton->setFocusPolicy(Qt::NoFocus);
        setColor();
        // A new list entry starts in rename mode: the field is shown with its text selected and
        // the label is hidden.
        m_pNameField = new QLineEdit(tr("NewTarvoList"), this);
        m_pNameField->setObjectName(QStringLiteral("JTarvoListLineEditName"));
        // Accepts 0 to 30 characters from the listed set, so an empty field is valid while typing.
        // commitRename() ignores empty text.
        m_pNameField->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9 ~`!@#\\$%\\^&()\\[\\]\\{\\}\\-_,.;]{0,30}$")),
            m_pNameField));
        m_pNameField->setMinimumHeight(24);
        m_pNameField->selectAll();
        m_pLabel->hide();
        connect(m_pNameField, &QLineEdit::returnPressed, this, &JTarvoList::onReturnPressed);
        connect(m_pColorButton, &QPushButton::pressed, this, &JTarvoList::onColorButtonPressed);
        m_pContextMenu = new QMenu(this);
        m_pContextMenu->setObjectName(QStringLiteral("JTarvoListMenuContext"));
        // Its own look: as a child it would take the entry's highlight.
        m_pContextMenu->setStyleSheet(QStringLiteral(
            "QMenu{background: rgb(38, 44, 56); color: rgb(223, 230, 239); border: 1px solid rgb(70, 80, "
            "96);} "
            "QMenu::item{padding: 4px 24px 4px 28px;} QMenu::item:selected{background: rgb(40, 110, 220); "
            "color: white;}"));
        auto* copy = m_pContextMenu->addAction(
            QIcon(QStringLiteral(":/images/ToolBar/copy.png")), tr("Copy"), this, &JTarvoList::onCopyClicked);
        copy->setObjectName(QStringLiteral("JTarvoListActionCopy"));
        auto* remove = m_pContextMenu->addAction(QIcon(QStringLiteral(":/images/ToolBar/delete.png")),
            tr("Delete"), this, &JTarvoList::onDeleteClicked);
        remove->setObjectName(QStringLiteral("JTarvoListActionDelete"));
        auto* rename = m_pContextMenu->addAction(tr("Rename"), this, &JTarvoList::onClickedRename);
        rename->setObjectName(QStringLiteral("JTarvoListActionRename"));
        m_pLayout->addWidget(m_pColorButton);
        m_pLayout->addWidget(m_pNameField);
        m_pLayout->addWidget(m_pLabel);
    }
    // Matches m_bSelected, which starts true, so a new entry appears selected.
    showLook(Look::Selected);
}

QString JTarvoList::getTarvoListName() const
{
    // Returns the label, not the field, so text still being typed is not reported until committed.
    return m_pLabel->text();
}

void JTarvoList::setTarvoListName(const QString& strName)
{
    m_pLabel->setText(strName);
    setAccessibleName(strName); // the entry is read by the list's name
    // Keeps the field in step so the next rename starts from the current name. The library entry
    // has no field.
    if (m_pNameField != nullptr)
        m_pNameField->setText(strName);
}

void JTarvoList::setColor()
{
    if (m_pColorButton == nullptr)
        return;
    // Out-of-range codes are clamped before indexing. Example: 9 shows colour 6, and -1 shows
    // colour 0.
    const int code = std::clamp(m_iColorCode, 0, static_cast<int>(lstStrColors.size()) - 1);
    m_pColorButton->setStyleSheet(QStringLiteral("QPushButton{border: none; border-radius: 0px; background: "
                                                 "%1} QPushButton:pressed{border:none;}")
                                      .arg(lstStrColors.at(code)));
}

void JTarvoList::getSortingInfo(int& iColumn, Qt::SortOrder& eOrder) const
{
    iColumn = m_iSortColumn;
    eOrder = m_eSortOrder;
}

void JTarvoList::setSortingInfo(int iColumn, Qt::SortOrder eOrder)
{
    m_iSortColumn = iColumn;
    m_eSortOrder = eOrder;
}

void JTarvoList::showLook(Look eLook)
{
    // The name field of a list being renamed looks like a field in every look.
    static const QString field
        = QStringLiteral(" QLineEdit#JTarvoListLineEditName{background: palette(base); color: palette(text); "
                         "border: 1px solid "
                         "rgb(255, 138, 61); selection-background-color: palette(highlight); "
                         "selection-color: palette(highlighted-text);}");
    switch (eLook) {
    case Look::Normal:
        // The field rule is appended to each look so a field being renamed keeps its outline
        // whatever the row's background.
        setStyleSheet(kNormal + field);
        break;
    case Look::Selected:
        setStyleSheet(kSelected + field);
        break;
    case Look::Hover:
        setStyleSheet(kHover + field);
        break;
    }
}

void JTarvoList::onMousePressed(JTarvoList* pSender)
{
    // Every entry receives each press. The sender selects itself and gives focus to its name field
    // while renaming.
    if (pSender == this) {
        if (isEditing())
            setFocusProxy(m_pNameField);
        setFocus(Qt::MouseFocusReason);
        showLook(Look::Selected);
        m_bSelected = true;
        return;
    }
    if (!m_bLibrary) {
        // The other list entries keep a pending rename before closing their field.
        commitRename();
        leaveEditMode();
    }
    showLook(Look::Normal);
    m_bSelected = false;
}

void JTarvoList::commitRename()
{
    if (!isEditing())
        return;
    const QString text = m_pNameField->text();
    // Empty or unchanged text leaves the label alone and emits nothing. The caller still closes
    // the field.
    if (!text.isEmpty() && text != m_pLabel->text()) {
        m_pLabel->setText(text);
        Q_EMIT renamed();
    }
}

void JTarvoList::leaveEditMode()
{
    if (m_pNameField == nullptr)
        return;
    m_pNameField->hide();
    m_pLabel->show();
    setFocusProxy(nullptr);
}

void JTarvoList::onReturnPressed()
{
    commitRename();
    leaveEditMode();
    // Moving focus to the window takes it off the closed field.
    if (window() != nullptr)
        window()->setFocus(Qt::OtherFocusReason);
}

bool JTarvoList::isEditing() const
{
    // Editing means the field exists and is not hidden, so the library entry is never editing.
    return m_pNameField != nullptr && !m_pNameField->isHidden();
}

QByteArray JTarvoList::dragData() const
{
    return tarvolistmime::encodeKey(m_iPrimaryKey);
}

void JTarvoList::onColorButtonPressed()
{
    // Cycles through the colours. Example: code 6 becomes 0, then the new code is emitted.
    m_iColorCode = (m_iColorCode + 1) % static_cast<int>(lstStrColors.size());
    setColor();
    Q_EMIT colorChanged(m_iColorCode);
}

void JTarvoList::onClickedRename()
{
    // The library entry has no name to edit.
    if (m_bLibrary || m_pNameField == nullptr)
        return;
    m_pLabel->hide();
    // Starts from the stored name, so text left over from an earlier rename is dropped.
    m_pNameField->setText(m_pLabel->text());
    m_pNameField->show();
    m_pNameField->setReadOnly(false);
    m_pNameField->selectAll();
    setFocusProxy(m_pNameField);
    setFocus(Qt::OtherFocusReason);
    // A list command keeps the window disabled while it runs, and a disabled window takes no
    // focus: ask again once the command has ended.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Checked again because the rename may have ended before the queued call runs.
            if (isEditing()) {
                m_pNameField->setFocus(Qt::OtherFocusReason);
                m_pNameField->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void JTarvoList::onDeleteClicked()
{
    // Deleting and copying are only requested here; the library entry never emits either.
    if (!m_bLibrary)
        Q_EMIT deleteRequested(this);
}

void JTarvoList::onCopyClicked()
{
    if (!m_bLibrary)
        Q_EMIT copied(this);
}

void JTarvoList::mousePressEvent(QMouseEvent* pEvent)
{
    showLook(Look::Selected);
    Q_EMIT mousePressed(this);
    // Only a left press on a list entry can start a drag. The press point is kept for the distance
    // check.
    m_bPressed = !m_bLibrary && pEvent->button() == Qt::LeftButton;
    if (m_bPressed)
        m_pressPosition = pEvent->position().toPoint();
    QWidget::mousePressEvent(pEvent);
}

void JTarvoList::mouseMoveEvent(QMouseEvent* pEvent)
{
    // A move starts a drag only while the left button is still down and the pointer has travelled
    // at least the platform's drag distance. Example: a press at (5,5) and a move to (9,8) give a
    // Manhattan length of 4 + 3 = 7.
    if (!m_bPressed || !(pEvent->buttons() & Qt::LeftButton)
        || (pEvent->position().toPoint() - m_pressPosition).manhattanLength()
            < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(pEvent);
        return;
    }
    // Cleared first so one press starts at most one drag.
    m_bPressed = false;
    auto* mime = new QMimeData;
    mime->setData(tarvolistmime::kFormat, dragData());
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // Blocks until the drop ends. Copy is the default action.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void JTarvoList::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (!m_bLibrary && pEvent->button() == Qt::LeftButton)
        onClickedRename();
    QWidget::mouseDoubleClickEvent(pEvent);
}

void JTarvoList::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Only list entries build a menu, so the library entry shows none.
    if (m_pContextMenu == nullptr)
        return;
    m_pContextMenu->popup(pEvent->globalPos());
}

void JTarvoList::keyPressEvent(QKeyEvent* pEvent)
{
    // While renaming, Delete stays with the text instead of deleting the list.
    if (!m_bLibrary && pEvent->key() == Qt::Key_Delete && !isEditing()) {
        onDeleteClicked();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void JTarvoList::enterEvent(QEnterEvent* pEvent)
{
    // A disabled entry, such as during a running command, shows no hover.
    if (isEnabled())
        showLook(Look::Hover);
    QWidget::enterEvent(pEvent);
}

void JTarvoList::leaveEvent(QEvent* pEvent)
{
    // Restores the look that matches the selection once the pointer leaves.
    showLook(m_bSelected ? Look::Selected : Look::Normal);
    QWidget::leaveEvent(pEvent);
}

void JTarvoList::paintEvent(QPaintEvent* pEvent)
{
    Q_UNUSED(pEvent);
    // A plain QWidget subclass draws its style-sheet background only when asked to.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
