#pragma once

#include <QString>

// Where the program keeps its files: the XDG base folders (data, state, cache, runtime), or the
// folder of an existing library from before them. Everything is derived from HOME and the XDG
// variables, so that tests can point them at a temporary folder.
namespace paths {
// The library database, its audio, the snapshots and backups. In this order: the folder this run
// keeps (see keepLibraryFolderForThisRun), the folder the library was moved to (see
// recordLibraryFolder), an existing ~/Velmora/Loopdesk (it keeps working where it is: nothing is
// moved without the user's word), else $XDG_DATA_HOME/loopdesk (~/.local/share/loopdesk).
QString libraryFolder();
// The folder the library was last moved to, as recorded in the preferences store (organization
// "Velmora", application "Loopdesk ZR", key "Library/Folder"), which the program and the command
// line read alike; empty when the library was never moved. A recorded folder that is missing (a
// disk not plugged in) is still the library's: a fresh library elsewhere would split the loops.
QString recordedLibraryFolder();
// Records the absolute folder `strFolder` as the library's from the next start on; false when the
// store could not be written.
bool recordLibraryFolder(const QString& strFolder);
// Keeps this process on `strFolder` whatever is recorded, so that a run goes on with the library
// it opened until it restarts; an empty folder ends that.
void keepLibraryFolderForThisRun(const QString& strFolder);
// ~/Velmora/Loopdesk, where libraries were kept before; it need not exist.
QString legacyLibraryFolder();
// libraryFolder() + "/" + databaseFileName()
QString databaseFile();
// "Loopdesk.db.sqlite", the database's name in a library folder.
QString databaseFileName();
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
