#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class JDatabaseManager;

// Files on their way into the library folder. Each run that brings files there gets a private
// folder below <library folder>/.incoming, on the same file system, held by a lock while the run
// lasts: a file is written and checked there and reaches the library folder by one rename. Every
// file a run puts in place is noted first, so that one whose library row was never stored (the
// run was killed, or storing failed) does not stay behind as a loop the library does not know:
// the run itself removes it when it ends, and a killed run's folder is settled by the next run or
// the next start of the program. The folder is hidden, so that nothing in it is ever taken for a
// loop or counted when a free file name is chosen.
namespace libraryincoming {

// <library folder>/.incoming
QString rootOf(const QString& strLibraryFolder);

class Run {
public:
    // `pLibrary` is the library whose rows name the files placed; without one, a file placed stays
    // for a later run that has a library to ask.
    Run(const QString& strLibraryFolder, JDatabaseManager* pLibrary);
    // Removes the files this run put in place whose row is not stored, then its folder.
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool isValid() const { return m_bValid; }
    // Where files are written before they are put in place.
    const QString& path() const { return m_strPath; }
    // Moves a checked file of this run's folder to strTarget in the library folder with one rename
    // that never replaces a file.
    bool place(const QString& strFile, const QString& strTarget);

private:
    QString m_strLibraryFolder;
    JDatabaseManager* m_pLibrary = nullptr;
    QString m_strPath;
    std::unique_ptr<QLockFile> m_pLock;
    bool m_bValid = false;
};

// Settles the folders of runs that did not end (their lock no longer held): a file they put in
// place that no library row names is removed, and so is the rest of their folder. Without an
// open library nothing is touched.
void settle(const QString& strLibraryFolder, JDatabaseManager* pDatabase);

} // namespace libraryincoming
