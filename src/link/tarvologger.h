#pragma once

#include <QMutex>
#include <QString>

// A sink for the device link's diagnostic texts.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void PrintToLog(const QString& strText) = 0;
};

// Process-wide switch point for the link's diagnostics: texts are dropped unless a sink is
// installed, so that the protocol's chatter never reaches the user.
class TarvoLogger {
public:
    static TarvoLogger& GetInstance();

    // The sink is not owned; pass nullptr to remove it.
    void SetLogger(ILogger* pLogger);
    void PrintToLog(const QString& strText);

private:
    TarvoLogger() = default;
    QMutex m_mutex;
    ILogger* m_pLogger = nullptr;
};
