#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// The program's one look: a dark palette on the Fusion style for every window, dialog, menu and
// table, with the style sheet as its accent (the toolbar, the panes' headings, the memory
// buttons). Applied to the application, so a box opened anywhere looks like the main window.
namespace skin {

QPalette palette();
// The style sheet from the resources; empty when it cannot be read.
QString styleSheet();
void apply(QApplication& app);

// WCAG contrast ratio of two colours (1 to 21); text wants 4.5 at least.
double contrast(const QColor& a, const QColor& b);

} // namespace skin
