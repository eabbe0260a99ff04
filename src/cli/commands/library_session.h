#pragma once

#include "library/jdatabasemanager.h"

#include <QString>

// The library for one command: the user's database file, handed to what the command runs.
class LibrarySession {
public:
    enum class E_OPEN {
        IfThere, // a library that does not exist is not made (reading commands)
        Create, // made when it does not exist
    };
    LibrarySession() = default;
    ~LibrarySession() = default;
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // False with one sentence in strError when the library exists but cannot be read (or, with
    // Create, cannot be made). A library that is not there is no error: isOpen() tells.
    bool open(E_OPEN eOpen, QString& strError);
    bool isOpen() const { return m_bOpen; }
    JDatabaseManager& database() { return m_database; }
    // The library when it is open, else null (a write then goes without library rows).
    JDatabaseManager* openLibrary() { return m_bOpen ? &m_database : nullptr; }

private:
    JDatabaseManager m_database;
    bool m_bOpen = false;
};
