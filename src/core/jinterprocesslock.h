#pragma once

#include <QString>

// A per-user lock on a file, held with a POSIX record lock so that it dies with the process.
class JInterProcessLock {
public:
    // `strName` names the lock file inside `strFolder` (the per-user cache folder by default).
    explicit JInterProcessLock(const QString& strName, const QString& strFolder = QString());
    ~JInterProcessLock();
    JInterProcessLock(const JInterProcessLock&) = delete;
    JInterProcessLock& operator=(const JInterProcessLock&) = delete;

    // 0: try once; negative: wait for ever; positive: give up after that many milliseconds.
    bool enter(int iTimeoutMs);
    void exit();

private:
    int m_iFd = 0; // 0 means "no file"
    QString m_strName;
    int m_iCount = 0;
};
