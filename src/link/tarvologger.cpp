/*
 * Holds one process-wide logger, built on first use, whose mutex guards both the sink pointer and
 * each forwarded call, so once SetLogger returns, no call into the previous sink is still running.
 */
#include "link/tarvologger.h"

TarvoLogger& TarvoLogger::GetInstance()
{
    static TarvoLogger instance;
    return instance;
}

void TarvoLogger::SetLogger(ILogger* pLogger)
{
    const QMutexLocker lock(&m_mutex);
    m_pLogger = pLogger;
}

void TarvoLogger::PrintToLog(const QString& strText)
{
    const QMutexLocker lock(&m_mutex);
    if (m_pLogger)
        m_pLogger->PrintToLog(strText);
}
