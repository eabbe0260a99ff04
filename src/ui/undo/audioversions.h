#pragma once

#include <QString>

// The two versions of a loop's file that an undoable audio edit keeps: the one in use under the
// loop's name, and the other under a hidden name beside it (same folder, so that swapping them
// is a rename and never a copy).
namespace audioversions {

// A hidden name beside `strTarget` for its other version (".<name>.<random>.undo.<ext>").
QString keptNameBeside(const QString& strTarget);

// Exchanges the files at the two paths in one step where the file system can (either may be
// missing: the one present then moves to the other name). False when nothing could be moved.
bool swap(const QString& strA, const QString& strB);

// Moves `strFile` to the desktop's trash as "<target's name> (<label>).<ext>" so that it can be
// told apart there; a file that cannot go to the trash is left where it is. False when it stays.
bool toTrash(const QString& strFile, const QString& strTarget, const QString& strLabel);

} // namespace audioversions
