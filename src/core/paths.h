#pragma once

#include <QString>

// Where the program keeps its files. Everything is derived from HOME and the XDG variables, so
// that tests can point them at a temporary folder.
namespace paths {
// ~/Velmora/Loopdesk: the library database and its audio folder.
QString libraryFolder();
// ~/Velmora/Loopdesk/Loopdesk.db.sqlite
QString databaseFile();
// ~/Velmora/Loopdesk/Library: audio copied from a pedal.
QString libraryAudioFolder();
// ~/.cache/Loopdesk: the single-instance lock.
QString lockFolder();
// The per-user data folder + "/ui.log".
QString logFile();

// The private temporary working folder: system temp + "/Velmora-<uid>/Loopdesk", mode 0700.
// A path that exists as a symbolic link or belongs to another user is never used nor emptied;
// a fresh private folder (mkdtemp) stands in for it.
QString privateTempFolder();
} // namespace paths

// Process-wide paths shared by all layers (set during start-up).
extern QString strAppDirPath;
extern QString strTempDirPath;
