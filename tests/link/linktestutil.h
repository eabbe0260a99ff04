/*
 * Test helpers for the link. LogCapture makes itself the logger's sink from construction to
 * destruction and keeps every line under a mutex, so lines can arrive from any thread while a test
 * reads them. SimConnection starts a simulated pedal, opens a SerialPort on the simulator's device
 * path and hands it to a ZentrelClient. The client is detached before the port is replaced or
 * destroyed, so it never holds a port that unique_ptr has freed.
 */
#pragma once

#include "link/serialport.h"
#include "link/tarvologger.h"
#include "link/zentrelclient.h"
#include "support/pedalsim.h"

#include <QMutex>
#include <QStringList>

#include <memory>

// Collects the link's diagnostics while it lives.
class LogCapture : public ILogger {
public:
    LogCapture() { TarvoLogger::GetInstance().SetLogger(this); }
    ~LogCapture() override { TarvoLogger::GetInstance().SetLogger(nullptr); }
    void PrintToLog(const QString& strText) override
    {
        const QMutexLocker lock(&m_lock);
        m_lines.append(strText);
    }
    bool contains(const QString& strPart)
    {
        const QMutexLocker lock(&m_lock);
        for (const QString& line : std::as_const(m_lines))
            if (line.contains(strPart))
                return true;
        return false;
    }
    QStringList lines()
    {
        const QMutexLocker lock(&m_lock);
        return m_lines;
    }

private:
    QMutex m_lock;
    QStringList m_lines;
};

// A client connected to a fresh simulated pedal over a real pseudo-terminal.
struct SimConnection {
    PedalSim sim;
    std::unique_ptr<SerialPort> port;
    ZentrelClient client;

    bool connect(const QStringList& lstArguments = {})
    {
        if (!sim.start(lstArguments))
            return false;
        return reconnect();
    }
    bool reconnect()
    {
        // Detaching first means the client is not left pointing at the old port during the reset
        // below, which frees it.
        client.SetPort(nullptr);
        port = std::make_unique<SerialPort>(sim.devicePath(), SerialPortConfig {});
        if (!port->exists())
            return false;
        client.SetPort(port.get());
        return true;
    }
    ~SimConnection() { client.SetPort(nullptr); }
};
