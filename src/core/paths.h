#pragma once

#include <QString>

// Where the program keeps its files: the XDG base folders (data, state, cache, runtime), or the
// folder of an existing library from before them. Everything is derived from HOME and the XDG
// variables, so that tests can point them at a temporary folder.
namespace paths {
// $XDG_DATA_HOME/loopdesk (~/.local/share/loopdesk): the library database, its audio, the
// snapshots and backups. An existing ~/Velmora/Loopdesk keeps working where it is: nothing is
// moved without the user's word.
QString libraryFolder();
// ~/Velmora/Loopdesk, where libraries were kept before; it need not exist.
QString legacyLibraryFolder();
// libraryFolder() + "/Loopdesk.db.sqlite"
QString databaseFile();
// libraryFolder() + "/Library": audio copied from a pedal.
QString libraryAudioFolder();
// $XDG_RUNTIME_DIR/loopdesk, else cacheFolder(): the single-instance lock.
QString lockFolder();
// $XDG_STATE_HOME/loopdesk (~/.local/state/loopdesk) + "/ui.log".
QString logFile();
// $XDG_CACHE_HOME/loopdesk (~/.cache/loopdesk): what can be fetched again (the firmware image).
QString cacheFolder();

// The private temporary working folder: system temp + "/Velmora-<uid>/Loopdesk", mode 0700.
// A path that exists as a symbolic link or belongs to another user is never used nor emptied;
// a fresh private folder (mkdtemp) stands in for it.
QString privateTempFolder();
} // namespace paths

// Process-wide paths shared by all layers (set during start-up).
extern QString strAppDirPath;
extern QString strTempDirPath;
