#pragma once

#include <QString>

class QLabel;
class QWidget;

// Boxes whose text is read whole. A box sizes itself from font metrics before a window manager,
// a larger font or a scale factor has had its say, and may end up a line short: its last line
// (a snapshot's name, "new loops.") is then cut off. These grow the box after it is laid out,
// and keep a message's first lines in the box and the rest in its details.
namespace boxtextfit {

// Grows `pBox` until `pLabel` holds every line its text wraps into at the width it was given.
void grow(QWidget* pBox, QLabel* pLabel);

// The lines of a message a box shows (at most `iMaxLines`, lines split at "\n" and "<br>") and
// the rest as plain text for the box's details; empty details when everything fits.
struct stSplit {
    QString strShown;
    QString strDetails;
};
inline constexpr int kMaxLines = 12;
stSplit split(const QString& strText, int iMaxLines = kMaxLines);

} // namespace boxtextfit
