/*
 * Gives the application its dark look: apply sets the Fusion style, then the palette built here,
 * then the style sheet read from the resource file. contrast rates how well two colours read
 * against each other by comparing the luminance of each, so a colour pair can be checked for
 * legibility.
 */
#include "ui/shell/skin.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace skin {
namespace {
// Relative luminance from 0 to 1. Each sRGB channel is first linearised, with a straight segment
// near black and a power curve above it. The channels are then weighted by how much each adds to
// perceived brightness.
double luminance(const QColor& colour)
{
    const auto channel
        = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
} // namespace

QPalette palette()
{
    const QColor window(0x22, 0x2b, 0x37);
    const QColor base(0x1b, 0x22, 0x2c);
    const QColor text(0xe3, 0xe9, 0xf1);
    const QColor button(0x2e, 0x3a, 0x4a);
    const QColor disabledText(0x85, 0x93, 0xa6);

    QPalette p;
    // The active, inactive and disabled groups get the same roles. Only the disabled group
    // switches text to the dimmer colour and the base to the window colour, so disabled fields
    // merge with the background.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        p.setColor(group, QPalette::Base, disabled ? window : base);
        p.setColor(group, QPalette::AlternateBase, QColor(0x21, 0x2a, 0x35));
        p.setColor(group, QPalette::Text, disabled ? disabledText : text);
        p.setColor(group, QPalette::PlaceholderText, QColor(0x9a, 0xa7, 0xb8));
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        p.setColor(group, QPalette::BrightText, QColor(0xff, 0xb3, 0x47));
        p.setColor(group, QPalette::Light, QColor(0x46, 0x55, 0x69));
        p.setColor(group, QPalette::Midlight, QColor(0x3a, 0x46, 0x56));
        p.setColor(group, QPalette::Mid, QColor(0x1a, 0x21, 0x2a));
        p.setColor(group, QPalette::Dark, QColor(0x14, 0x1a, 0x22));
        p.setColor(group, QPalette::Shadow, QColor(0x0a, 0x0e, 0x13));
        // A blue that white text reads on: the menus' orange is the accent, not the selection.
        p.setColor(
            group, QPalette::Highlight, disabled ? QColor(0x3a, 0x46, 0x56) : QColor(0x2f, 0x6e, 0xa8));
        p.setColor(group, QPalette::HighlightedText, disabled ? disabledText : QColor(Qt::white));
        p.setColor(group, QPalette::Link, QColor(0xff, 0xb3, 0x47));
        p.setColor(group, QPalette::LinkVisited, QColor(0xe0, 0x9a, 0x3a));
        p.setColor(group, QPalette::ToolTipBase, QColor(0xfd, 0xfd, 0xfd));
        p.setColor(group, QPalette::ToolTipText, QColor(0x1b, 0x22, 0x2c));
    }
    return p;
}

QString styleSheet()
{
    QFile file(QStringLiteral(":/skin/LoopdeskApp.qss"));
    // A resource that cannot be opened gives an empty sheet, and then only the palette styles the
    // controls.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // Everything from the first NUL byte onwards is dropped before the text is decoded as UTF-8.
    const qsizetype nul = text.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? text : text.left(nul));
}

void apply(QApplication& app)
{
    // Fusion draws every control from the palette, whatever the desktop's own style is.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setPalette(palette());
    app.setStyleSheet(styleSheet());
}

// The ratio runs from 1 for equal luminance up to 21: white against black gives (1 + 0.05) / (0 +
// 0.05) = 21. The 0.05 keeps black from dividing by zero, and the order of the two arguments does
// not change the result.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace skin
