#pragma once

#include <QJsonObject>

// The one way loopdesk-cli prints a JSON document: an object on standard output, stamped with
// the version of its layout so that scripts can tell a document they understand.
namespace jsonout {

// Raised only when a field is removed or changes meaning; new fields keep the number.
constexpr int kFormat = 1;

enum class E_LAYOUT {
    Indented, // one field a line (the completion reads `snapshots --json` line by line)
    OneLine, // the whole document on one line
};

// Prints `document` with "format" set to kFormat.
void print(QJsonObject document, E_LAYOUT eLayout = E_LAYOUT::Indented);

} // namespace jsonout
