#pragma once

#include "core/jinterprocesslock.h"

#include <QApplication>

#include <memory>

// The application object: refuses to run twice for the same user.
class JApplication : public QApplication {
    Q_OBJECT
public:
    static const QString kLockName;

    JApplication(int& argc, char** argv);
    ~JApplication() override;

    // The whole life of the application; returns the event loop's exit code, or 0 when another
    // instance runs.
    int execSingleInstance();

private:
    std::unique_ptr<JInterProcessLock> m_pLock;
};
